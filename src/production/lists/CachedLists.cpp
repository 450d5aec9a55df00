/*
 * Keeps the production-sequence sectors, ordered by ORDEM_SE, in cdsSetor and decides when to
 * reload them. Each card reloads the list and marks it fresh, and the first validation afterwards
 * reuses it.
 */
#include "production/lists/CachedLists.h"

#include "dataaccess/datasets/DatasetText.h"

namespace mts {

namespace {

std::vector<std::string> cdsSetorLines() {
  return {"select * from SETOR where SEQPROD_SE='S' order by ORDEM_SE"};
}

}  // namespace

CachedLists::CachedLists() {
  cdsSetor.setSQL(cdsSetorLines());
}

void CachedLists::DefinirConexao(db::Connection& connection) {
  cdsSetor.setSQLConnection(&connection);
}

void CachedLists::ReabrirSetores() {
  // Cleared first: a reload that fails leaves nothing to reuse.
  setoresRecemCarregados_ = false;
  cdsSetor.close();
  cdsSetor.open();
}

void CachedLists::AtualizarCadastros() {
  ReabrirSetores();
}

void CachedLists::AtualizarParaFicha() {
  ReabrirSetores();
  setoresRecemCarregados_ = true;
}

// E.g. AtualizarParaFicha, then two validations: the first sends no query and clears the mark, the
// second reloads.
void CachedLists::AtualizarSetoresParaValidacao() {
  if (setoresRecemCarregados_) {
    setoresRecemCarregados_ = false;
    return;
  }
  ReabrirSetores();
}

std::vector<NamedStatement> CachedLists::Statements() {
  return {{"CachedLists.cdsSetor", dataset_text::joinLines(cdsSetorLines())}};
}

}  // namespace mts

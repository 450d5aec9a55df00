/*
 * Answers which group a sector belongs to, using the in-memory sector list, and which sectors make
 * up a given group, using one read of every grouped sector. AbrirSetoresAgrupamento keeps that
 * read in setores_ and reuses it while validando_ is set. It stores the matching rows in membros_
 * for callers to walk afterwards.
 */
#include "production/validation/SectorGroups.h"

#include <string_view>

namespace mts {

namespace {

std::string sqlSetoresAgrupadosText() {
  return sqlLines({"SELECT COD_SE, NOME_SE, SETOR_AGRUP_SE", "FROM SETOR S",
                   "WHERE S.SETOR_AGRUP_SE IS NOT NULL"});
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

SectorGroups::SectorGroups(TVNClientDataSet& cdsSetor)
    : cdsSetor_(cdsSetor), sqlSetoresAgrupados(sqlSetoresAgrupadosText()) {}

void SectorGroups::DefinirConexao(db::Connection& connection) {
  sqlSetoresAgrupados.setConnection(&connection);
}

std::string SectorGroups::SetorAgrupamento(const std::string& setor) {
  // An inactive list or an unknown sector yields an empty group code.
  if (!cdsSetor_.active() || !cdsSetor_.locate("COD_SE", db::Value(setor))) return {};
  return cdsSetor_.text("SETOR_AGRUP_SE");
}

bool SectorGroups::AbrirSetoresAgrupamento(const std::string& setor) {
  // Members are cleared first, so a failed call leaves none from an earlier group.
  membros_.clear();
  if (setor.empty()) return false;
  // Reads all grouped sectors again unless a validation is running and a list is already held.
  if (!validando_ || !setores_) {
    sqlSetoresAgrupados.open();
    setores_ = sqlSetoresAgrupados.rows();
    sqlSetoresAgrupados.close();
  }
  // The group's code compared as the database compares texts: trailing
  // blanks do not count.
  const std::string_view grupo = withoutTrailingBlanks(setor);
  for (const db::Row& membro : *setores_) {
    // For example, a member whose group code is "A  " matches "A", but one with "AB" does not.
    if (withoutTrailingBlanks(membro.text("SETOR_AGRUP_SE")) == grupo) membros_.push_back(membro);
  }
  return !membros_.empty();
}

std::vector<NamedStatement> SectorGroups::Statements() {
  return {{"SectorGroups.sqlSetoresAgrupados", sqlSetoresAgrupadosText()}};
}

}  // namespace mts

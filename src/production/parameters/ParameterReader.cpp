/*
 * Reads production settings from PARAM by group and name, and the company name from CONFIG,
 * closing each query after its one read. CarregarParametros fills ProductionParameters in one
 * pass, with one query per setting. NomeEmpresaParaFicha keeps the name it reads, so the next
 * NomeEmpresaDaFicha returns it without a query.
 */
#include "production/parameters/ParameterReader.h"

#include <utility>

#include "production/ParameterConversion.h"

namespace mts {

namespace {

std::string sqlParamText() {
  return sqlLines({"select VALOR_PA from PARAM where GRUPO_PA = :GRUPO and PARAM_PA = :PARAM"});
}

std::string sqlConfigText() {
  return sqlLines({"SELECT NOME_EMPRESA FROM CONFIG"});
}

}  // namespace

ParameterReader::ParameterReader() : sqlParam(sqlParamText()), sqlConfig(sqlConfigText()) {}

void ParameterReader::DefinirConexao(db::Connection& connection) {
  sqlParam.setConnection(&connection);
  sqlConfig.setConnection(&connection);
}

std::string ParameterReader::LerParametro(const std::string& grupo, const std::string& parametro) {
  sqlParam.openWith({{"GRUPO", grupo}, {"PARAM", parametro}});
  // A setting with no row reads as an empty text, which the int and flag readers then convert.
  std::string valor = sqlParam.isEmpty() ? std::string() : sqlParam.row().text("VALOR_PA");
  sqlParam.close();
  return valor;
}

std::int32_t ParameterReader::LerParametroInt(const std::string& grupo,
                                              const std::string& parametro) {
  return integerFromText(LerParametro(grupo, parametro));
}

void ParameterReader::CarregarParametros(ProductionParameters& p) {
  const std::string atu = kGrupoAtuProducao;
  // Every flag is read from the same production-update group as the positions.
  auto flag = [&](const char* name) { return flagFromText(LerParametro(atu, name)); };

  p.PROG_POSINI = LerParametroInt(atu, "PROG_POSINI");
  p.PROG_TAM = LerParametroInt(atu, "PROG_TAM");
  p.FICHA_POSINI = LerParametroInt(atu, "FICHA_POSINI");
  p.FICHA_TAM = LerParametroInt(atu, "FICHA_TAM");
  p.SUBFICHA_POSINI = LerParametroInt(atu, "SUBFICHA_POSINI");
  p.SUBFICHA_TAM = LerParametroInt(atu, "SUBFICHA_TAM");
  p.SETOR_POSINI = LerParametroInt(atu, "SETOR_POSINI");
  p.SETOR_TAM = LerParametroInt(atu, "SETOR_TAM");
  p.BAIXA_POR_TALAO = flag("BAIXA_POR_TALAO");
  p.BLOQUEAR_ATU_PROG_ENCERRADA = flag("BLOQUEAR_ATU_PROG_ENCERRADA");
  p.VALIDA_BX_REQ_MP_COD_SETOR_ATU = LerParametro(atu, "VALIDA_BX_REQ_MP_COD_SETOR_ATU");
  p.VALIDA_BX_REQ_MP_COD_SETOR_MP = LerParametro(atu, "VALIDA_BX_REQ_MP_COD_SETOR_MP");
  p.BAIXA_POR_SUBFICHA = flag("BAIXA_POR_SUBFICHA");
  p.BAIXA_PARCIAL = flag("BAIXA_PARCIAL");
  p.BAIXA_SETOR_ENTRADA = flag("BAIXA_SETOR_ENTRADA");
  // The only setting read from another group.
  p.FILIAL_ESTOQUE = LerParametroInt(kGrupoProducaoEstoque, "FILIAL_ESTOQUE");
  p.VERIFICA_LIBERACAO_ITEM_TALAO = flag("VERIFICA_LIBERACAO_ITEM_TALAO");
  p.SETOR_BX_FICHA_CORTE = LerParametro(atu, "SETOR_BX_FICHA_CORTE");
}

std::string ParameterReader::NomeEmpresa() {
  sqlConfig.open();
  // Reads the first row of CONFIG; an empty table gives an empty name.
  std::string nome = sqlConfig.isEmpty() ? std::string() : sqlConfig.row().text("NOME_EMPRESA");
  sqlConfig.close();
  return nome;
}

std::string ParameterReader::NomeEmpresaParaFicha() {
  nomeEmpresaDaFicha_ = NomeEmpresa();
  return *nomeEmpresaDaFicha_;
}

std::string ParameterReader::NomeEmpresaDaFicha() {
  // exchange empties the kept name, so it serves one call only. After NomeEmpresaParaFicha, two
  // calls here give the kept name and then a fresh query; with nothing kept, CONFIG is queried.
  std::optional<std::string> guardado = std::exchange(nomeEmpresaDaFicha_, std::nullopt);
  return guardado ? std::move(*guardado) : NomeEmpresa();
}

std::vector<NamedStatement> ParameterReader::Statements() {
  return {{"ParameterReader.sqlParam", sqlParamText()},
          {"ParameterReader.sqlConfig", sqlConfigText()}};
}

}  // namespace mts

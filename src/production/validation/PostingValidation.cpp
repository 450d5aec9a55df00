/*
 * Assembles the posting validators around one shared request and sector list. The sector groups
 * feed the sequence and card-kind checks, and a single CardPostings object is lent to the posting
 * rules, the sequence and the card-kind checks. DefinirConexao hands one connection to the members
 * that run statements.
 */
#include "production/validation/PostingValidation.h"

namespace mts {

// The posting rules get sector and employee names through lambdas that call the sequence and the
// employee lookup at check time.
PostingValidation::PostingValidation(const ProductionParameters& parametros,
                                     ParameterReader& parametrosDb, CachedLists& lists,
                                     CardIdentification& identification, CutCards& cutCards,
                                     SectorOperations& operations, TDadosAtuProducao& dados)
    : grupos(lists.cdsSetor),
      sequencia(lists.cdsSetor, grupos, dados),
      ordemProducao(parametros, dados),
      tiposFicha(grupos, dados),
      regrasPostagem(
          postagens, grupos, parametros, dados,
          [this](const std::string& codigo) { return sequencia.NomeSetor(codigo); },
          [this](const std::string& codigo) { return funcionarios.NomeFuncionario(codigo); }),
      parametros_(parametros),
      parametrosDb_(parametrosDb),
      lists_(lists),
      identification_(identification),
      cutCards_(cutCards),
      operations_(operations),
      dados_(dados) {
  // Lent after construction so both checks answer from the same loaded whole-card postings instead
  // of reading sector by sector.
  sequencia.UsarPostagens(postagens);
  tiposFicha.UsarPostagens(postagens);
}

// Call before any check runs, since the members' statements read through this connection.
void PostingValidation::DefinirConexao(db::Connection& connection) {
  relogio.DefinirConexao(connection);
  funcionarios.DefinirConexao(connection);
  grupos.DefinirConexao(connection);
  sequencia.DefinirConexao(connection);
  ordemProducao.DefinirConexao(connection);
  tiposFicha.DefinirConexao(connection);
  postagens.DefinirConexao(connection);
}

}  // namespace mts

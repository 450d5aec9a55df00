#include "production/TdmAtuProducao.h"

#include <exception>
#include <memory>
#include <utility>

#include "dataaccess/firebird/DatabaseError.h"
#include "production/stock/StockEntryRules.h"

namespace mts {

const char* const kParametrosNaoCarregados =
    "Par\xE2metros de produ\xE7\xE3o n\xE3o carregados: banco de dados indispon\xEDvel.";

TdmAtuProducao::TdmAtuProducao(db::ConnectionSettings settings, WorkerUpkeep upkeep)
    : ownConnection_(std::make_unique<db::Connection>(std::move(settings))),
      lockTable_(upkeep.lockTable, std::move(upkeep.notice)),
      schema_(std::move(upkeep.schema)) {
  DefinirConexao(*ownConnection_);
}

TdmAtuProducao::TdmAtuProducao(db::Connection& connection, StartupErrorReporter reportError) {
  DefinirConexao(connection);
  // A database that cannot be reached at start-up must not stop the server:
  // the error is reported and the module lives on with what it read so far.
  try {
    DataModuleCreate();
  } catch (const std::exception& error) {
    if (reportError) reportError(error.what());
  }
}

TdmAtuProducao::TdmAtuProducao(db::Connection& connection) {
  DefinirConexao(connection);
}

TdmAtuProducao::~TdmAtuProducao() = default;

void TdmAtuProducao::DefinirConexao(db::Connection& connection) {
  connection_ = &connection;
  // Inside a card's unit of work the validation's clock reads the time its
  // lock was taken: however the module is built, no statement is spent on it.
  unidade_.SetClock(validation_.relogio);
  parametrosDb_.DefinirConexao(connection);
  lists_.DefinirConexao(connection);
  badges_.DefinirConexao(connection);
  cutCards_.DefinirConexao(connection);
  identification_.DefinirConexao(connection);
  operations_.DefinirConexao(connection);
  validation_.DefinirConexao(connection);
  stockPosting_.DefinirConexao(connection);
  itemRelease_.DefinirConexao(connection);
  sectorPostings_.DefinirConexao(connection);
  recording_.DefinirConexao(connection);
  unidade_.DefinirConexao(connection);
}

std::optional<BoxLabelOrderItem> TdmAtuProducao::ItemDoTalao(std::int32_t codigo) {
  std::string mensagem;  // a label not found is no error for the release
  if (!identification_.LocalizarCodCxColet(codigo, mensagem)) return std::nullopt;
  const db::Row& talao = identification_.CodCxCol().row();
  return BoxLabelOrderItem{talao.text("PEDIDO_CX"), talao.text("ITEMPED_CX")};
}

void TdmAtuProducao::Start() {
  if (started_) return;
  // The server's own lock table, before anything that needs it; then what
  // the database lacks, named before anything reads from it.
  lockTable_.OnAttach(*connection_);
  schema_.OnAttach(*connection_);
  DataModuleCreate();
  started_ = true;
}

void TdmAtuProducao::CheckDatabase() {
  if (!started_) {
    Start();
    return;
  }
  try {
    connection_->ping();
  } catch (...) {
    schema_.ConnectionLost();
    throw;
  }
  // The schema check again after a reattach or while something is missing,
  // and the lock table's clean-up, ride on the idle checks.
  schema_.OnCheck(*connection_);
  lockTable_.OnCheck(*connection_);
}

void TdmAtuProducao::NoteLostConnection(const std::exception_ptr& failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const db::DatabaseError& error) {
    if (error.connectionLost()) schema_.ConnectionLost();
  } catch (...) {
    // Not the database's: the outcome carries it to the terminal as it is.
  }
}

void TdmAtuProducao::Cancel(bool hard) {
  connection_->cancelOperation(hard ? db::CancelMode::Abort : db::CancelMode::Raise);
}

BadgeOutcome TdmAtuProducao::LookUpBadge(const std::string& cracha) {
  BadgeOutcome outcome;
  try {
    Employee found;
    if (badges_.LocalizarFuncionario(cracha, found.code, found.name, found.sector)) {
      outcome.employee = std::move(found);
    }
  } catch (const std::exception&) {
    outcome.failure = std::current_exception();
  }
  NoteLostConnection(outcome.failure);
  return outcome;
}

CardOutcome TdmAtuProducao::PostCard(const CardRequest& request) {
  CardOutcome outcome;
  try {
    // Identify the code as a card of the employee's floor.
    TDadosAtuProducao identified;
    std::string refusal;
    if (!IdentificarFicha(request.code, request.employeeSector, identified, refusal)) {
      outcome.answer = {false, refusal};
      return outcome;
    }
    identified.Funcionario = request.employeeCode;
    outcome.sector = identified.Setor;
    outcome.cardKind = identified.TipoAtualizacao;

    // Validate and record it as one unit of work under the card's lock. A
    // conflict runs the work again, from the card as identified: a run cut
    // short leaves nothing of its own in it for the next.
    std::optional<CardKind> posted;
    outcome.answer = unidade_.Run(LockKeys(identified), [&]() -> TRetorno {
      DadosAtuProducao = identified;
      TDadosAtuProducao& card = DadosAtuProducao;
      const TRetorno validated = validation_.ValidaAtuProducao();
      if (!validated.Sucesso) return validated;
      if (card.TipoAtualizacao == CardKind::CutCard) {
        cutCards_.GravarFichaCorteAtuSetor(card, card.DataHora);
      } else if (card.TipoAtualizacao == CardKind::Operation) {
        operations_.GravarProdSetorOperacao(card);
      } else {
        recording_.GravarAtuProducao(card);
      }

      // The operation card's second pass: the one that completes its sector's
      // operations posts the card (or sub-card) itself. Refused, the
      // operation stays recorded and the card is not.
      if (card.TipoAtualizacao == CardKind::Operation &&
          operations_.OperacoesSetorConcluidas(card)) {
        card.TipoAtualizacao = card.PossuiSubFicha ? CardKind::SubCard : CardKind::WholeCard;
        card.Operacao.clear();
        const TRetorno revalidated = validation_.ValidaAtuProducao();
        if (!revalidated.Sucesso) return revalidated;
        recording_.GravarAtuProducao(card);
      }
      posted = card.TipoAtualizacao;
      return {true, ""};
    });
    if (outcome.answer.Sucesso) outcome.postedKind = posted;
  } catch (const std::exception&) {
    outcome.answer = {};
    outcome.postedKind.reset();
    outcome.failure = std::current_exception();
  }
  NoteLostConnection(outcome.failure);
  return outcome;
}

std::vector<std::string> TdmAtuProducao::LockKeys(const TDadosAtuProducao& card) {
  const std::optional<BoxLabelOrderItem> item =
      card.TipoAtualizacao == CardKind::BoxLabel ? ItemDoTalao(card.CodCxColet) : std::nullopt;
  return CardLockKeys(card, item);
}

void TdmAtuProducao::DataModuleCreate() {
  CarregarParametros();
  AtualizarCadastros();
}

void TdmAtuProducao::CarregarParametros() {
  ProductionParameters lidos;
  parametrosDb_.CarregarParametros(lidos);
  parametros_ = lidos;
  parametrosCarregados_ = true;
}

void TdmAtuProducao::AtualizarCadastros() {
  lists_.AtualizarCadastros();
}

bool TdmAtuProducao::IdentificarFicha(const std::string& codigo,
                                      const std::string& setorFuncionario, TDadosAtuProducao& dados,
                                      std::string& mensagem) {
  if (!parametrosCarregados_) {
    // The database was out of reach when the module started. A failure here
    // is the card's answer; the database error itself is reported by the
    // next statement that needs the database.
    try {
      CarregarParametros();
    } catch (const std::exception& error) {
      mensagem = std::string(kParametrosNaoCarregados) + " (" + error.what() + ")";
      return false;
    }
  }
  return identification_.IdentificarFicha(codigo, setorFuncionario, dados, mensagem);
}

void TdmAtuProducao::GravarProdSetorOperacao() {
  operations_.GravarProdSetorOperacao(DadosAtuProducao);
}

bool TdmAtuProducao::OperacoesSetorConcluidas() {
  return operations_.OperacoesSetorConcluidas(DadosAtuProducao);
}

TRetorno TdmAtuProducao::ValidaAtuProducao() {
  return validation_.ValidaAtuProducao();
}

db::Timestamp TdmAtuProducao::DataHoraServidor() {
  return validation_.relogio.DataHoraServidor();
}

void TdmAtuProducao::GravarAtuProducao() {
  recording_.GravarAtuProducao(DadosAtuProducao);
}

void TdmAtuProducao::AbrirProdSetorOperacao() {
  operations_.AbrirProdSetorOperacao(DadosAtuProducao);
}

TdmEstoqueProducao* TdmAtuProducao::EstoqueProducao() const {
  return stockPosting_.estoque();
}

bool TdmAtuProducao::FichaCompletaNoSetor(const std::string& prog, const std::string& ficha,
                                          const std::string& setor) {
  return itemRelease_.FichaCompletaNoSetor(prog, ficha, setor);
}

std::string TdmAtuProducao::NomeSetor(const std::string& codigo) {
  return validation_.sequencia.NomeSetor(codigo);
}

bool TdmAtuProducao::SetorAnteriorAtualizado(const std::string& setor, std::string& mensagem) {
  return validation_.sequencia.SetorAnteriorAtualizado(setor, mensagem);
}

bool TdmAtuProducao::SubfichasBaixadas(std::string& mensagem) {
  return validation_.tiposFicha.SubfichasBaixadas(mensagem);
}

}  // namespace mts

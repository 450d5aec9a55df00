#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dataaccess/firebird/Connection.h"
#include "dataaccess/firebird/Value.h"
#include "production/CardLockUpkeep.h"
#include "production/CardOutcome.h"
#include "production/CardUnitOfWork.h"
#include "production/ProductionModule.h"
#include "production/ProductionParameters.h"
#include "production/SchemaWatch.h"
#include "production/TDadosAtuProducao.h"
#include "production/TRetorno.h"
#include "production/cards/CutCards.h"
#include "production/cards/SectorOperations.h"
#include "production/identification/BadgeLookup.h"
#include "production/identification/CardIdentification.h"
#include "production/lists/CachedLists.h"
#include "production/parameters/ParameterReader.h"
#include "production/recording/CardRecording.h"
#include "production/recording/ItemRelease.h"
#include "production/recording/SectorPostingRecorder.h"
#include "production/recording/StockPosting.h"
#include "production/stock/TdmEstoqueProducao.h"
#include "production/validation/PostingValidation.h"

namespace mts {

// The card refusal while the production parameters could not be read.
extern const char* const kParametrosNaoCarregados;

// Reports an error that the module caught while starting (for example an
// unreachable database): the server shows it in an error message box, or on
// standard error when it runs headless.
using StartupErrorReporter = std::function<void(const std::string& message)>;

// What a database worker's module looks after besides the cards: the server's
// own lock table (made at attach, cleaned up from the idle checks) and the
// check of what the database lacks. Both callbacks run on the worker's thread.
struct WorkerUpkeep {
  CardLockTableSettings lockTable;
  CardLockUpkeep::Notice notice;  // a line for the log (a table created)
  SchemaWatch::Report schema;     // each schema check's result
};

// The production data module: prepares, validates and records the production
// postings of the terminals. Each instance serves one request at a time, on
// the thread that uses its connection; a database worker owns one, with a
// connection of its own.
//
// A card's whole path is PostCard. The rest of this header is the index of
// the module's operations, grouped by area. Each operation hands the work to
// the class of its area (named in the group's heading), which owns that
// area's statements and documents the contract; the module owns the areas,
// the current request, the parameters and the cached lists.
//
// Look-ups and checks return a boolean and write their message only when they
// refuse. Writers and database errors throw (db::DatabaseError); nothing here
// catches them, except the creation handler at start-up and the two requests
// of the terminals, which answer them in their outcome.
class TdmAtuProducao final : public ProductionModule {
 public:
  // A module on a connection of its own, with these settings: it attaches on
  // Start, the first call a database worker makes.
  explicit TdmAtuProducao(db::ConnectionSettings settings, WorkerUpkeep upkeep = {});
  // A module on a borrowed connection, which must outlive it. Binds every
  // statement to the connection (DefinirConexao), then runs the creation
  // handler (DataModuleCreate). An error inside the creation handler is passed
  // to reportError once and the module is created all the same: the
  // parameters not read by then keep their defaults, and the cached lists stay
  // closed until the next AtualizarCadastros.
  TdmAtuProducao(db::Connection& connection, StartupErrorReporter reportError);
  // A module on a borrowed connection that reads nothing: the caller runs
  // DataModuleCreate when it chooses, and gets its error thrown.
  explicit TdmAtuProducao(db::Connection& connection);
  ~TdmAtuProducao() override;
  TdmAtuProducao(const TdmAtuProducao&) = delete;
  TdmAtuProducao& operator=(const TdmAtuProducao&) = delete;

  // The request being validated or recorded. PostCard copies the identified
  // card in before validation, and validation completes it for recording.
  TDadosAtuProducao DadosAtuProducao;

  // --- What a database worker asks (ProductionModule) -------------------------
  // Makes what is missing of the lock table, checks what the database lacks,
  // then reads the parameters and the cached lists (DataModuleCreate), until
  // that has worked once; then does nothing.
  void Start() override;
  // Start, until it has worked; then one light round trip (Connection::ping),
  // and the schema check and the lock table's clean-up when they are due.
  void CheckDatabase() override;
  void Cancel(bool hard) override;
  // The employee behind a badge (identification/BadgeLookup).
  BadgeOutcome LookUpBadge(const std::string& cracha) override;
  // A card's whole path: identifies the code; then, as the card's unit of work
  // under its lock (CardUnitOfWork), validates and records it; an operation
  // card that completes its sector's operations is then validated and
  // recorded again as the whole card or sub-card. A refusal comes back in the
  // outcome's answer; an error on the way in its failure (the outcome still
  // names the card when it was identified), with nothing of the card recorded.
  CardOutcome PostCard(const CardRequest& request) override;

  // --- Creation, parameters and cached lists (parameters/, lists/) ----------
  // Reads the production parameters and then opens the cached lists.
  void DataModuleCreate();
  const ProductionParameters& Parametros() const { return parametros_; }
  // False until the parameters have been read once: while false the defaults
  // would cut codes at position 0 and turn stock posting off, so cards are
  // refused and each new card tries to read them again.
  bool ParametrosCarregados() const { return parametrosCarregados_; }

  // --- Card identification (identification/CardIdentification) --------------
  bool IdentificarFicha(const std::string& codigo, const std::string& setorFuncionario,
                        TDadosAtuProducao& dados, std::string& mensagem);

  // --- Operation-by-sector cards (cards/SectorOperations) -------------------
  void AbrirProdSetorOperacao();
  void GravarProdSetorOperacao();
  bool OperacoesSetorConcluidas();

  // --- Posting validation (validation/PostingValidation) ---------------------
  TRetorno ValidaAtuProducao();

  // --- Server time (validation/ServerClock) ----------------------------------
  db::Timestamp DataHoraServidor();

  // --- Sector sequence and card kinds (validation/SectorSequence, CardKindChecks)
  std::string NomeSetor(const std::string& codigo);
  bool SetorAnteriorAtualizado(const std::string& setor, std::string& mensagem);
  bool SubfichasBaixadas(std::string& mensagem);

  // --- Recording (recording/CardRecording) -----------------------------------
  void GravarAtuProducao();

  // --- Item status and stock (recording/ItemRelease, stock/TdmEstoqueProducao)
  bool FichaCompletaNoSetor(const std::string& prog, const std::string& ficha,
                            const std::string& setor);
  // The stock module; nullptr until the first stock posting creates it.
  TdmEstoqueProducao* EstoqueProducao() const;

 private:
  // Binds every statement to the connection.
  void DefinirConexao(db::Connection& connection);
  // Reads every production parameter and replaces the ones in force only
  // when all were read; throws the database error otherwise.
  void CarregarParametros();
  void AtualizarCadastros();
  // The order item of a box label, through LocalizarCodCxColet.
  std::optional<BoxLabelOrderItem> ItemDoTalao(std::int32_t codigo);
  // The keys that lock the card for its unit of work. A box label's order item
  // is read here, before the unit starts: its lock must be among the first
  // statements.
  std::vector<std::string> LockKeys(const TDadosAtuProducao& card);
  // A failure that lost the connection makes the next check a reattach, which
  // checks the schema again.
  void NoteLostConnection(const std::exception_ptr& failure);

  // Declared first: the connection the module owns outlives every area.
  std::unique_ptr<db::Connection> ownConnection_;
  db::Connection* connection_ = nullptr;
  bool started_ = false;
  CardLockUpkeep lockTable_{{}, {}};
  SchemaWatch schema_{{}};
  ProductionParameters parametros_;
  bool parametrosCarregados_ = false;
  ParameterReader parametrosDb_;
  CachedLists lists_;
  BadgeLookup badges_;
  CutCards cutCards_;
  CardIdentification identification_{parametros_, parametrosDb_, lists_, cutCards_};
  SectorOperations operations_;
  PostingValidation validation_{
      parametros_, parametrosDb_, lists_, identification_, cutCards_, operations_, DadosAtuProducao,
  };
  StockPosting stockPosting_{lists_.cdsSetor};
  ItemRelease itemRelease_{lists_.cdsSetor, stockPosting_,
                           [this](std::int32_t codigo) { return ItemDoTalao(codigo); }};
  SectorPostingRecorder sectorPostings_{validation_.postagens};
  CardRecording recording_{sectorPostings_, itemRelease_, stockPosting_};
  CardUnitOfWork unidade_;
};

}  // namespace mts

#pragma once
// The data module: the connection to the target Vorn ERP database and the
// program's global services, made at start-up and freed at the end, and the
// application-wide error handler with its log "veredor.log".
//
// What it shows the user goes through IInterfaceDM, which the screens give
// before the data module is made; without one (a run without a window) the
// texts go to standard error.

#include "platform/Exception.h"

#include <exception>
#include <memory>
#include <string>

class TSQLConnection;
class TEmpresa;
class TMainDM;
class TUsuario;

// The data module's side that the user sees.
class IInterfaceDM {
public:
    virtual ~IInterfaceDM() = default;
    // The program ends right after it (no ini file): the platform's plain
    // error box.
    virtual void ErroFatal(const std::string& Texto) = 0;
    // Veredor's message dialog of that kind.
    virtual void Mensagem(const std::string& Texto, int Tipo) = 0;
    // The data module is being made: install its AppException as the
    // application's exception handler (and the busy cursor).
    virtual void Instala(TMainDM& DM) = 0;
    // The data module is going: undo Instala.
    virtual void Remove() = 0;
};

// Raised by the creation handler when the program must end at once (no ini
// file); the program's entry ends the process on it.
class EEncerraPrograma : public Exception {
public:
    explicit EEncerraPrograma(int codigo) : Exception("Encerrando o programa"), Codigo(codigo) {}
    int Codigo;
};

namespace UDataModule {
// The error log, in the current folder.
inline constexpr const char* ArquivoLog = "veredor.log";
// The failed rows of the imports, beside the error log.
inline constexpr const char* ArquivoLogImportacao = "veredor_importacao.log";
// Appends date, a blank, time, " -> " and the text as one line to the file
// (created when missing; the file is closed even when writing fails).
void AcrescentaLinha(const std::string& arquivo, const std::string& texto);

// Who shows the data module's messages (nullptr: standard error). Not owned.
void DefineInterface(IInterfaceDM* interfaceDM);
IInterfaceDM* Interface();
// The message dialog's kind for a warning.
inline constexpr int MensagemAviso = 2;
// Shows the text as a message of that kind (standard error without an
// interface).
void Mostra(const std::string& texto, int tipo);

// The program's termination request: set after a failed target connection
// or path check; the source chooser then closes at once.
bool TerminacaoSolicitada();
void SolicitaTerminacao();
void LimpaTerminacao();
}  // namespace UDataModule

class TMainDM {
public:
    // Runs the creation handler. An exception that escapes it goes to
    // AppException (the remaining steps are skipped), except
    // EEncerraPrograma, which passes on. The ini files are searched beside
    // programa, then arquivoSistema (see TConfiguracao).
    TMainDM();
    TMainDM(std::string programa, std::string arquivoSistema);
    // Runs the destruction handler.
    ~TMainDM();
    TMainDM(const TMainDM&) = delete;
    TMainDM& operator=(const TMainDM&) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();
    // Logs the error to "veredor.log" and shows it (kind 3).
    void AppException(const std::exception& E);

    void ConectaBancos();
    void ConectaDestino();
    // A target that opened but lacks the tables the start reads is no Vorn
    // database: disconnected, the run ends as for a failed connection.
    void VerificaTabelasDestino();
    // A target whose database is set read-only: refused the same way.
    void VerificaEscritaDestino();
    void VerificaBancoDestino();

    // The target connection, owned for the whole run.
    TSQLConnection* DstConnection() const;
    // The current company and the acting user (nullptr when start-up did not
    // get that far).
    TEmpresa* Empresa() const;
    TUsuario* Usuario() const;

private:
    struct TGlobais;
    std::unique_ptr<TGlobais> F;
    std::string FPrograma;
    std::string FArquivoSistema;
};

// Made first by the program's entry, freed last.
extern TMainDM* MainDM;

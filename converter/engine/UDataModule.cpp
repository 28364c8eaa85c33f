/*
 * Brings up and takes down what an import run shares: the configuration, the target connection and
 * its pool, the parameters, the company, the importing user and the cash register. The constructor
 * runs DataModuleCreate, which reads the ini file, connects and checks the target, and only then
 * loads records from it. TGlobais owns some of these objects while global pointers merely alias
 * them, so DataModuleDestroy clears each alias along with its object. Errors go to the log and to
 * the installed interface, or to stderr when there is none.
 */
#include "converter/engine/UDataModule.h"

#include "converter/engine/UConfig.h"
#include "converter/engine/UDriver.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovIniConfig.h"
#include "platform/DateTime.h"
#include "platform/SafeFile.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include "domain/finance/URegistradoraAtiva.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

TMainDM* MainDM = nullptr;

namespace UDataModule {

namespace {
bool terminacao = false;
// Not owned. DataModuleDestroy still calls Remove on it, so the interface must outlive the module
// or be withdrawn first with DefineInterface(nullptr).
IInterfaceDM* interfaceAtual = nullptr;
}  // namespace

void Mostra(const std::string& texto, int tipo) {
    if (interfaceAtual) {
        interfaceAtual->Mensagem(texto, tipo);
    } else {
        std::fprintf(stderr, "%s\n", texto.c_str());
    }
}

void DefineInterface(IInterfaceDM* interfaceDM) { interfaceAtual = interfaceDM; }
IInterfaceDM* Interface() { return interfaceAtual; }

void AcrescentaLinha(const std::string& arquivo, const std::string& texto) {
    // The clock is read once, so the date and the time of a line belong to the same instant even
    // around midnight.
    TDateTime agora = SysUtils::Now();
    std::string linha = SysUtils::DateToStr(agora) + ' ' + SysUtils::TimeToStr(agora) + " -> " + texto + '\n';
    // The logs hold customers' data: a new one is readable by its user only.
    SafeFile::AppendToLog(arquivo, linha);
}

bool TerminacaoSolicitada() { return terminacao; }
void SolicitaTerminacao() { terminacao = true; }
void LimpaTerminacao() { terminacao = false; }

}  // namespace UDataModule

struct TMainDM::TGlobais {
    // Members are destroyed in reverse order, so the pool, which is built on a pointer to this
    // connection, goes before it.
    std::unique_ptr<TSQLConnection> DstConnection = std::make_unique<TSQLConnection>();
    std::unique_ptr<TThreadConnectionPool> Pool;
    std::unique_ptr<TEmpresa> Empresa;
    std::unique_ptr<TUsuario> Usuario;
};

TMainDM::TMainDM() : TMainDM(UConfig::CaminhoPrograma(), UConfig::ArquivoSistema) {}

TMainDM::TMainDM(std::string programa, std::string arquivoSistema)
    : F(std::make_unique<TGlobais>()), FPrograma(std::move(programa)), FArquivoSistema(std::move(arquivoSistema)) {
    // Set before the start-up steps, so code they call can already reach the module through the
    // global.
    MainDM = this;
    try {
        // Two kinds of failure part here. EEncerraPrograma leaves the constructor, so the
        // destructor will not run and the clean-up is done by hand before rethrowing. Any other
        // standard exception is logged and shown, and the object stays alive with only the steps
        // before the failure done: after a refused connection, for example, Empresa() and
        // Usuario() return null.
        DataModuleCreate();
    } catch (const EEncerraPrograma&) {
        DataModuleDestroy();
        MainDM = nullptr;
        throw;
    } catch (const std::exception& e) {
        AppException(e);
    }
}

TMainDM::~TMainDM() {
    DataModuleDestroy();
    // Another module may have taken the global since; only this one's own pointer is cleared.
    if (MainDM == this) {
        MainDM = nullptr;
    }
}

TSQLConnection* TMainDM::DstConnection() const { return F->DstConnection.get(); }

TEmpresa* TMainDM::Empresa() const { return F->Empresa.get(); }

TUsuario* TMainDM::Usuario() const { return F->Usuario.get(); }

void TMainDM::DataModuleCreate() {
    // Installed before anything that can fail, so the interface is there to show a configuration
    // or connection error.
    if (IInterfaceDM* tela = UDataModule::Interface()) {
        tela->Instala(*this);
    }
    try {
        Configuracao = new TConfiguracao(FPrograma, FArquivoSistema);
    } catch (const EConfigLoadingError& e) {
        if (IInterfaceDM* tela = UDataModule::Interface()) {
            tela->ErroFatal(e.Message());
        } else {
            std::fprintf(stderr, "%s\n", e.Message().c_str());
        }
        throw EEncerraPrograma(1);
    }
    IniConfig = new TIniConfig("Vorn.ini");
    // Must follow the configuration, which gives the path and login, and precede the loads below,
    // which read from the target.
    ConectaBancos();
    Parametros = new TParametros(1, 1);
    F->Empresa = TEmpresa::Localiza(1);
    EmpresaAtual = F->Empresa.get();
    F->Usuario = TUsuario::LocalizaPorLogin("IMPORTACAO");
    // The first import into a target creates this user; later ones find it by its login.
    if (!F->Usuario) {
        F->Usuario = TUsuario::Create("IMPORTACAO");
        F->Usuario->Save();
    }
    UsuarioAtual = F->Usuario.get();
    // release() hands the object to the raw global, which DataModuleDestroy deletes.
    RegistradoraAtiva = TRegistradoraAtiva::Create().release();
    RegistradoraAtiva->Load(1);
}

void TMainDM::DataModuleDestroy() {
    // The driver finishes first, while the connection, parameters, company and user still exist.
    // Its exception is reported here and goes no further, so the rest of the teardown still runs.
    if (DriverAtual) {
        try {
            // The last import screen disconnected the target on closing:
            // the driver's last steps need it again.
            if (!F->DstConnection->Connected() && Configuracao && !Configuracao->Database.empty()) {
                F->DstConnection->Open();
            }
            DriverAtual->Finalizar();
        } catch (const std::exception& e) {
            AppException(e);
        }
    }
    // A start that stopped halfway also ends here: deleting a null pointer does nothing, and
    // setting the globals to null keeps a second pass from freeing them twice.
    delete Parametros;
    Parametros = nullptr;
    delete Configuracao;
    Configuracao = nullptr;
    delete IniConfig;
    IniConfig = nullptr;
    delete RegistradoraAtiva;
    RegistradoraAtiva = nullptr;
    // The global is cleared only while it points at this module's user, and before the reset that
    // would leave it dangling.
    if (UsuarioAtual == F->Usuario.get()) {
        UsuarioAtual = nullptr;
    }
    F->Usuario.reset();
    if (EmpresaAtual == F->Empresa.get()) {
        EmpresaAtual = nullptr;
    }
    F->Empresa.reset();
    F->DstConnection->Close();
    if (CurrentConnection == F->DstConnection.get()) {
        CurrentConnection = nullptr;
    }
    if (ConnectionPool == F->Pool.get()) {
        ConnectionPool = nullptr;
    }
    F->Pool.reset();
    if (IInterfaceDM* tela = UDataModule::Interface()) {
        tela->Remove();
    }
}

void TMainDM::ConectaBancos() {
    // The order counts: the connection comes first, and the table check precedes the read-only
    // check, so a database of another kind is refused for that reason. The first two checks return
    // at once when an empty Database left the connection closed.
    ConectaDestino();
    VerificaTabelasDestino();
    VerificaEscritaDestino();
    VerificaBancoDestino();
}

void TMainDM::ConectaDestino() {
    TSQLConnection& conexao = *F->DstConnection;
    conexao.DriverName = "Firebird";
    conexao.LoginPrompt = false;
    conexao.Params().SetValue("DataBase", Configuracao->Database);
    conexao.Params().SetValue("User_Name", Configuracao->UsuarioDestino);
    conexao.Params().SetValue("Password", Configuracao->SenhaDestino);
    conexao.Params().SetValue("SQLDialect", "3");
    conexao.Params().SetValue("WaitOnLocks", "True");
    conexao.Params().SetValue("ServerCharSet", "");
    F->Pool = std::make_unique<TThreadConnectionPool>(&conexao);
    ConnectionPool = F->Pool.get();
    if (!Configuracao->Database.empty()) {
        try {
            conexao.Open();
        } catch (const std::exception& e) {
            // Requested before the throw because the constructor catches this exception and does
            // not pass it on; the flag is what remains to tell the run to stop.
            UDataModule::SolicitaTerminacao();
            throw Exception(SysUtils::Format("Erro ao conectar no banco de dados destino (%s): %s",
                                             {Configuracao->Database, std::string(e.what())}));
        }
    }
    // Reached only when the open succeeded or no database was named; after a failed open the
    // global is not set.
    CurrentConnection = &conexao;
}

namespace {

// The target opened but cannot be imported into: disconnected, the run ends
// as for a failed connection, with why and the ini file that names it.
[[noreturn]] void recusaDestino(TSQLConnection& conexao, const std::string& motivo) {
    conexao.Close();
    CurrentConnection = nullptr;
    UDataModule::SolicitaTerminacao();
    throw Exception(
        SysUtils::Format("Erro ao conectar no banco de dados destino (%s): %s", {Configuracao->Database, motivo}));
}

}  // namespace

void TMainDM::VerificaTabelasDestino() {
    TSQLConnection& conexao = *F->DstConnection;
    if (!conexao.Connected()) {
        return;
    }
    // What the start reads and writes (parameters, company, importing user,
    // cash register): a database without these tables is not the ERP's, and
    // every import on it would fail.
    static const char* const tabelas[] = {"TGERPARAMETROS", "TGEREMPRESA", "TGERUSUARIO", "TREGREGISTRADORA"};
    // Gathers every missing table before refusing, so one message names them all, as in
    // "TGERUSUARIO, TREGREGISTRADORA".
    std::string faltam;
    for (const char* tabela : tabelas) {
        TSQLQuery consulta(&conexao);
        consulta.SetParamCheck(false);
        // RDB$RELATIONS is Firebird's own list of tables. It stores unquoted names in capitals, so
        // the names compared with it must be in capitals too.
        consulta.SQL().SetText("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?");
        consulta.Params().CreateParam().SetAsString(tabela);
        consulta.Open();
        if (consulta.Fields(0).AsInteger() == 0) {
            faltam += (faltam.empty() ? "" : ", ") + std::string(tabela);
        }
    }
    if (faltam.empty()) {
        return;
    }
    recusaDestino(conexao, "não é um banco de dados do Vorn (faltam as tabelas " + faltam +
                               "); indique o banco do Vorn em Database, na seção [Dados] do arquivo " +
                               Configuracao->Arquivo);
}

void TMainDM::VerificaEscritaDestino() {
    TSQLConnection& conexao = *F->DstConnection;
    if (!conexao.Connected()) {
        return;
    }
    // A database set read-only opens and answers every read, and then
    // refuses every row the imports write, one by one: refused here once.
    TSQLQuery consulta(&conexao);
    consulta.SQL().SetText("SELECT MON$READ_ONLY FROM MON$DATABASE");
    consulta.Open();
    // MON$READ_ONLY is 0 for a database that accepts writes.
    if (consulta.Fields(0).AsInteger() == 0) {
        return;
    }
    // This query is still in scope, unlike those of the table check, so it is closed before
    // recusaDestino closes its connection.
    consulta.Close();
    recusaDestino(conexao, "o banco de dados está em modo somente leitura; retire esse modo do banco ou indique "
                           "outro em Database, na seção [Dados] do arquivo " +
                               Configuracao->Arquivo);
}

void TMainDM::VerificaBancoDestino() {
    const std::string& banco = Configuracao->Database;
    if (SysUtils::Pos("C:\\", SysUtils::UpperCase(banco)) == 0) {
        return;
    }
    std::error_code erro;
    // With the error_code overload a failed test also answers false, so it is reported like a
    // missing file.
    if (std::filesystem::exists(banco, erro)) {
        return;
    }
    UDataModule::Mostra("O caminho para os dados em: " + banco + ", não foi encontrado, " +
                      "ou a senha do usuário SYSDBA está incorreta.             " + "\r\n" + "Verifique o arquivo " +
                      Configuracao->Arquivo,
                  3);
    // Unlike the checks before it, this one does not throw: DataModuleCreate goes on with its
    // loads while the flag asks the run to end.
    UDataModule::SolicitaTerminacao();
}

void TMainDM::AppException(const std::exception& E) {
    // Logged before it is shown, so the line is already in the file when the interface receives
    // the message.
    UDataModule::AcrescentaLinha(UDataModule::ArquivoLog, E.what());
    UDataModule::Mostra(E.what(), 3);
}

#pragma once
// Source drivers: the base class every driver derives from, the registry of
// driver classes by display name (in registration order, the order of the
// source chooser), and the unit of import a driver offers: a routine class
// paired with a reader class, a source connection and a source query.
//
// A driver opens its source from what it asks for (a file, a folder, a
// server's settings): the question goes to whoever started it, the screens'
// dialogs in the program, given answers in a test. It declares what it
// offers as a list, in button order:
//
//     static const TImportacao importacoes[] = {
//         {TImportClientes::ClassInfo(), TClienteSolution::ClassInfo(), SQLClientes},
//     };
//     AdicionaImportacoes(importacoes);

#include "converter/engine/UPerguntasOrigem.h"
#include "converter/engine/URotinaImportacao.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"

#include <functional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

class TDriver;
class TSourceConnection;
class TImplementacao;

// An orderly failure while a driver starts: the chooser shows it and the
// program ends.
class EDriverInitializationError : public Exception {
public:
    using Exception::Exception;
};

// A driver's own cancel while it starts: the chooser closes without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// An operation a class was meant to supply and did not.
class EAbstractError : public Exception {
public:
    EAbstractError() : Exception("Abstract Error") {}
};

// What a driver sees of the main window.
class IMenuPrincipal {
public:
    class TBarra;  // a bar of buttons, owned by the window
    virtual TBarra* AdicionaAba(const std::string& Caption) = 0;
    virtual void AdicionaBotao(TBarra* Bar, const std::string& Caption, TImplementacao* Implementacao) = 0;

protected:
    ~IMenuPrincipal() = default;
};

// A method of the driver that yields the source query when the
// implementation is opened.
using TFuncaoSQL = std::function<std::string()>;

class TImplementacao {
public:
    explicit TImplementacao(TDriver* Driver);
    ~TImplementacao();
    TImplementacao(const TImplementacao&) = delete;
    TImplementacao& operator=(const TImplementacao&) = delete;

    TDriver* Driver;
    std::string Nome;
    std::string SQL;
    TClasseRotina ClasseRotina = nullptr;
    TClasseLeitor ClasseLeitor = nullptr;
    TSourceConnection* Conexao = nullptr;  // not owned
    TFuncaoSQL FuncaoSQL;

    // Its own connection, else the driver's.
    TSourceConnection* GetConexao() const;
    // Runs the source query (the callback's text when set, else SQL) and
    // reads the whole result into the implementation's data set, which is
    // reused by later calls. Connects the source first.
    TMemDataSet& Abre();
    // Closes the data set and disconnects the source connection.
    void Fecha();
    // The data set of the last Abre (nullptr before the first).
    TMemDataSet* DataSet() const { return FDataSet.get(); }

private:
    std::unique_ptr<TMemDataSet> FDataSet;
};

// One import a driver offers, as it declares it: the routine, the reader,
// the source query (fixed, or yielded by the driver each time the import is
// opened, so that it may follow the screen's options) and the source
// connection when it is not the driver's default.
struct TImportacao {
    TClasseRotina Rotina;
    TClasseLeitor Leitor;
    std::string_view SQL = {};
    std::string (*FuncaoSQL)(TDriver& driver) = nullptr;
    TSourceConnection* (*Conexao)(TDriver& driver) = nullptr;
};

class TDriver {
public:
    TDriver();
    virtual ~TDriver();
    TDriver(const TDriver&) = delete;
    TDriver& operator=(const TDriver&) = delete;

    // The class name without "TDriver" (TDriverClipp gives "Clipp").
    virtual std::string GetNome();
    // True; drivers whose source is a folder check the files they need.
    virtual bool ValidaPasta();
    // Obtains the source, makes the source connection, registers the
    // implementations and their pre- and post-steps. A driver that registers
    // only a name does not override it: choosing it raises EAbstractError.
    virtual void Inicializar();
    // Called once at shutdown on the current driver.
    virtual void Finalizar();

    // The name of the object's class (without namespaces).
    std::string ClassName() const;

    // Owned implementations, in registration order.
    std::vector<std::unique_ptr<TImplementacao>> Implementacoes;
    // The default source connection (not owned).
    TSourceConnection* Conexao = nullptr;

    TImplementacao* AdicionaImplementacao(TClasseRotina ClasseRotina, TClasseLeitor ClasseLeitor,
                                          TSourceConnection* Conexao, const std::string& SQL);
    TImplementacao* AdicionaImplementacaoDinamica(TClasseRotina ClasseRotina, TClasseLeitor ClasseLeitor,
                                                  TSourceConnection* Conexao, TFuncaoSQL FuncaoSQL);
    // Each declared import in order, as AdicionaImplementacao (a fixed
    // query) or AdicionaImplementacaoDinamica (a query function) would.
    void AdicionaImportacoes(std::span<const TImportacao> Importacoes);
    // One tab "Cadastros", then one button per implementation captioned
    // "%d-%s" (1-based position, name).
    void PreencheMenu(IMenuPrincipal& Menu);

    // Asks for the source file "Abrir banco de Origem" (Filtro as pairs of
    // description and pattern separated by "|", starting in PastaInicial
    // when it exists); no file raises EDriverInitializationError.
    void AbreBancoOrigem(const std::string& PastaInicial, const std::string& Filtro, std::string& Arquivo);
    // Asks for a folder; no folder, or one that ValidaPasta refuses, raises
    // EDriverInitializationError. Pasta is written before ValidaPasta runs.
    void SelecionaPasta(const std::string& Titulo, std::string& Pasta);
    // Asks for a server's connection data remembered under Secao (with
    // Odbc, an ODBC data source); nullptr when the user gave none.
    TInterfacePtr<IDatabaseConfig> PedeServidor(const std::string& Secao, bool Odbc = false);
    // Asks for the password of the login the settings section Secao names;
    // nothing when the user gave none.
    std::optional<std::string> PedeSenha(const std::string& Secao);

    // The source connection and table that show the source is the
    // system's: those of the first import whose query names a table (the
    // first table it reads), else the first import's connection alone.
    // False when no import has a connection.
    bool OrigemAVerificar(TSourceConnection*& Conexao, std::string& Tabela) const;

    // Who answers the driver's questions (set when it is started; the
    // program's default otherwise).
    IPerguntasOrigem& Perguntas() const;
    // Tells the technician, through whoever answers the questions.
    void Avisa(const std::string& texto) const;
    void SetPerguntas(IPerguntasOrigem* perguntas) { FPerguntas = perguntas; }

private:
    IPerguntasOrigem* FPerguntas = nullptr;
};

// Makes a driver of one class.
using TClasseDriver = std::function<std::unique_ptr<TDriver>()>;

template <class D>
TClasseDriver ClasseDriver() {
    return [] { return std::unique_ptr<TDriver>(std::make_unique<D>()); };
}

class TDrivers {
public:
    TDrivers() = default;
    ~TDrivers();
    TDrivers(const TDrivers&) = delete;
    TDrivers& operator=(const TDrivers&) = delete;

    // Appends the pair; duplicates allowed.
    void Registra(const std::string& Nome, TClasseDriver ClasseDriver);
    int Count() const { return int(FItens.size()); }
    const std::string& GetNome(int Index) const;
    const TClasseDriver& GetClasse(int Index) const;
    // Makes a driver of the class, makes it the current driver (freeing the
    // one before, with its steps), then runs its Inicializar, its questions
    // answered by perguntas (nullptr: the program's default); exceptions
    // pass on, the driver stays current.
    void Ativa(const TClasseDriver& ClasseDriver, IPerguntasOrigem* perguntas = nullptr);
    // Ativa with the class of the registration at Index, remembering the
    // name it was chosen by (several names share one driver class).
    void AtivaItem(int Index, IPerguntasOrigem* perguntas = nullptr);
    // AtivaItem, then the check of the source the driver opened (reached,
    // and one table it reads read, see UVerificacaoOrigem), named by the
    // name it was chosen by. A source that cannot be used, here or in the
    // driver's start, raises EOrigemRecusada; the driver stays current
    // until another is started.
    void Conecta(int Index, IPerguntasOrigem* perguntas = nullptr);
    // The name the current driver was chosen by; empty when it was started
    // by its class alone.
    const std::string& NomeAtual() const { return FNomeAtual; }
    // Frees the current driver and forgets every registration.
    void Limpa();

private:
    void Inicia(const TClasseDriver& ClasseDriver, std::string nome, IPerguntasOrigem* perguntas);

    struct TItem {
        std::string Nome;
        TClasseDriver Classe;
    };
    std::vector<TItem> FItens;
    std::unique_ptr<TDriver> FAtual;
    std::string FNomeAtual;
};

// The registry, living from program start to end.
TDrivers& Drivers();
// The driver started at start-up (nullptr until then); owned by Drivers().
extern TDriver* DriverAtual;

namespace UDriver {
// The name of a class as written in the code, without its namespaces.
std::string NomeDaClasse(const std::type_info& classe);
// True when the class is named nome or derives from a class of that name.
bool DescendeDe(const std::type_info& classe, std::string_view nome);
}  // namespace UDriver

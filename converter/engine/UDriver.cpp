/*
 * Runs the life of a source driver, from its registration to the queries its imports read.
 * TDrivers keeps the registered factories and owns the one active driver, which DriverAtual also
 * points to; Inicia swaps it and calls Inicializar, and Conecta adds a check of the source. A
 * driver owns its TImplementacao objects, each tying a routine and a reader to a connection and a
 * query. Abre connects, runs the query and prepares the reader; Fecha must follow it. UDriver
 * reads class names and base classes from the run-time type information.
 */
#include "converter/engine/UDriver.h"

#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UVerificacaoOrigem.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

TDriver* DriverAtual = nullptr;

// ---------------------------------------------------------------------------

TImplementacao::TImplementacao(TDriver* Driver) : Driver(Driver) {}

TImplementacao::~TImplementacao() = default;

// Unlike Abre, this leaves Conexao unset, so an implementation without a connection of its own
// keeps following the driver's until it is first opened.
TSourceConnection* TImplementacao::GetConexao() const { return Conexao ? Conexao : Driver->Conexao; }

TMemDataSet& TImplementacao::Abre() {
    // The driver's connection is stored at the first Abre; a later change of Driver->Conexao no
    // longer reaches this implementation.
    if (!Conexao) {
        Conexao = Driver->Conexao;
    }
    if (!Conexao) {
        throw Exception("Conexão de origem não informada para \"" + Nome + "\"");
    }
    Conexao->Connect();
    // FuncaoSQL wins over SQL and runs at each Abre, after Connect, so its text can depend on
    // choices made since the registration.
    std::string texto = FuncaoSQL ? FuncaoSQL() : SQL;
    // The same data set object is reused, so a reference from an earlier Abre stays valid but sees
    // the new query's rows.
    if (!FDataSet) {
        FDataSet = std::make_unique<TMemDataSet>();
    } else if (FDataSet->Active()) {
        FDataSet->Close();
    }
    Conexao->Open(texto, *FDataSet);
    // The readers find their columns now, once: a column the query lacks
    // fails here, before any row.
    UMapaLeitura::Prepara(ClasseLeitor, *FDataSet);
    return *FDataSet;
}

// Can be called after an Abre that threw midway, or without one, since both pointers are tested.
// Conexao may be the driver's own and shared with other implementations: it is then disconnected
// for them as well, until their next Abre.
void TImplementacao::Fecha() {
    if (FDataSet) {
        FDataSet->Close();
    }
    if (Conexao) {
        Conexao->Disconnect();
    }
}

// ---------------------------------------------------------------------------

TDriver::TDriver() = default;

TDriver::~TDriver() {
    // The steps this driver registered must not outlive it.
    ProcedimentosAntes.RemoveDoDriver(this);
    ProcedimentosDepois.RemoveDoDriver(this);
    ProcedimentosAoEncerrar.RemoveDoDriver(this);
    // The suppliers its source renumbered are no other source's.
    UFornecedorVorn::EsqueceRenumerados();
}

// typeid sees the object's dynamic type, so this gives the derived driver's name; called while a
// base constructor or destructor runs, it gives that base's name.
std::string TDriver::ClassName() const { return UDriver::NomeDaClasse(typeid(*this)); }

// A class TDriverFoo is named "Foo".
std::string TDriver::GetNome() { return SysUtils::StringReplace(ClassName(), "TDriver", ""); }

bool TDriver::ValidaPasta() { return true; }

// Not pure virtual, so a driver class without its own Inicializar still compiles and fails only
// when Inicia calls it.
void TDriver::Inicializar() { throw EAbstractError(); }

void TDriver::Finalizar() {}

TImplementacao* TDriver::AdicionaImplementacao(TClasseRotina ClasseRotina, TClasseLeitor ClasseLeitor,
                                               TSourceConnection* Conexao, const std::string& SQL) {
    auto implementacao = std::make_unique<TImplementacao>(this);
    implementacao->Nome = ClasseRotina->Descricao();
    implementacao->ClasseRotina = ClasseRotina;
    implementacao->ClasseLeitor = ClasseLeitor;
    implementacao->Conexao = Conexao;
    implementacao->SQL = SQL;
    Implementacoes.push_back(std::move(implementacao));
    // The object lives on the heap, so this pointer stays valid while Implementacoes grows; it
    // ends with the driver.
    return Implementacoes.back().get();
}

TImplementacao* TDriver::AdicionaImplementacaoDinamica(TClasseRotina ClasseRotina, TClasseLeitor ClasseLeitor,
                                                       TSourceConnection* Conexao, TFuncaoSQL FuncaoSQL) {
    TImplementacao* implementacao = AdicionaImplementacao(ClasseRotina, ClasseLeitor, Conexao, "");
    implementacao->FuncaoSQL = std::move(FuncaoSQL);
    return implementacao;
}

void TDriver::PreencheMenu(IMenuPrincipal& Menu) {
    IMenuPrincipal::TBarra* barra = Menu.AdicionaAba("Cadastros");
    int numero = 0;
    for (const auto& implementacao : Implementacoes) {
        // Numbers follow the order of registration from 1: a third import named X gets the button
        // "3-X". The button is given a pointer into this driver, so it must not be used after the
        // driver is gone.
        ++numero;
        Menu.AdicionaBotao(barra, SysUtils::Format("%d-%s", {numero, implementacao->Nome}), implementacao.get());
    }
}

void TDriver::AdicionaImportacoes(std::span<const TImportacao> Importacoes) {
    for (const TImportacao& importacao : Importacoes) {
        // The connection function is called now, at registration, so what it returns must already
        // exist. A nullptr means the driver's own connection, looked up later.
        TSourceConnection* conexao = importacao.Conexao ? importacao.Conexao(*this) : nullptr;
        if (importacao.FuncaoSQL) {
            // The function is copied into the lambda, which thus does not depend on the table
            // entry. Capturing this is sound because the driver owns the implementation that holds
            // the lambda.
            auto funcao = importacao.FuncaoSQL;
            AdicionaImplementacaoDinamica(importacao.Rotina, importacao.Leitor, conexao,
                                          [this, funcao] { return funcao(*this); });
        } else {
            AdicionaImplementacao(importacao.Rotina, importacao.Leitor, conexao, std::string(importacao.SQL));
        }
    }
}

IPerguntasOrigem& TDriver::Perguntas() const { return FPerguntas ? *FPerguntas : UPerguntasOrigem::Padrao(); }

// A cancelled dialog and an empty name both throw; Arquivo is written only on success.
void TDriver::AbreBancoOrigem(const std::string& PastaInicial, const std::string& Filtro, std::string& Arquivo) {
    std::optional<std::string> escolhido = Perguntas().PedeArquivo({"Abrir banco de Origem", PastaInicial, Filtro});
    if (!escolhido || escolhido->empty()) {
        throw EDriverInitializationError("Arquivo de base de dados não informado");
    }
    Arquivo = *escolhido;
}

void TDriver::Avisa(const std::string& texto) const { Perguntas().Avisa(texto); }

void TDriver::SelecionaPasta(const std::string& Titulo, std::string& Pasta) {
    std::optional<std::string> escolhida = Perguntas().PedePasta(Titulo);
    if (!escolhida || escolhida->empty()) {
        throw EDriverInitializationError("Não foi selecionada nenhuma pasta!");
    }
    // Set before the check because ValidaPasta takes no argument: an override can only look at a
    // folder already stored in the driver. A refused folder therefore stays in Pasta.
    Pasta = *escolhida;
    if (!ValidaPasta()) {
        throw EDriverInitializationError("A pasta selecionada não contém os arquivos necessários!");
    }
}

TInterfacePtr<IDatabaseConfig> TDriver::PedeServidor(const std::string& Secao, bool Odbc) {
    return Perguntas().PedeServidor(Secao, Odbc);
}

std::optional<std::string> TDriver::PedeSenha(const std::string& Secao) { return Perguntas().PedeSenha(Secao); }

// Picks what Conecta tests: the first implementation whose query yields a table name, with that
// implementation's connection. If the first has connection A and no recognisable table, and the
// second has B and table T, the result is B and T. When no query yields a table, the first
// connection found is returned with an empty Tabela; false means that no implementation has a
// connection.
bool TDriver::OrigemAVerificar(TSourceConnection*& Conexao, std::string& Tabela) const {
    Conexao = nullptr;
    Tabela.clear();
    for (const auto& implementacao : Implementacoes) {
        TSourceConnection* conexao = implementacao->GetConexao();
        if (!conexao) {
            continue;
        }
        if (!Conexao) {
            Conexao = conexao;
        }
        std::string sql = implementacao->SQL;
        if (implementacao->FuncaoSQL) {
            try {
                sql = implementacao->FuncaoSQL();
            } catch (const std::exception&) {
                // A query that needs what the screens choose later says
                // nothing yet.
                continue;
            }
        }
        if (std::string tabela = UVerificacaoOrigem::TabelaDaConsulta(sql); !tabela.empty()) {
            Conexao = conexao;
            Tabela = std::move(tabela);
            return true;
        }
    }
    return Conexao != nullptr;
}

// ---------------------------------------------------------------------------

TDrivers::~TDrivers() { Limpa(); }

// The position in FItens is the Index the other methods take. Names are not compared, so
// registering one twice gives two entries.
void TDrivers::Registra(const std::string& Nome, TClasseDriver ClasseDriver) {
    FItens.push_back(TItem{Nome, std::move(ClasseDriver)});
}

// A negative Index turns into a huge size_t, so at() throws std::out_of_range for it just as for
// one past the end.
const std::string& TDrivers::GetNome(int Index) const { return FItens.at(size_t(Index)).Nome; }

const TClasseDriver& TDrivers::GetClasse(int Index) const { return FItens.at(size_t(Index)).Classe; }

void TDrivers::Ativa(const TClasseDriver& ClasseDriver, IPerguntasOrigem* perguntas) {
    Inicia(ClasseDriver, std::string(), perguntas);
}

void TDrivers::AtivaItem(int Index, IPerguntasOrigem* perguntas) {
    const TItem& item = FItens.at(size_t(Index));
    Inicia(item.Classe, item.Nome, perguntas);
}

// Activates the item, then tests its source. A database error during Inicializar is turned into
// EOrigemRecusada, described with the new driver's connection, or passed on unchanged if the
// driver has none yet; other exceptions pass through. A failure does not undo the activation: the
// new driver stays current until the next Inicia or Limpa.
void TDrivers::Conecta(int Index, IPerguntasOrigem* perguntas) {
    std::string sistema = SysUtils::Trim(FItens.at(size_t(Index)).Nome);
    try {
        AtivaItem(Index, perguntas);
    } catch (const ESourceDatabaseError& e) {
        // The driver read its source while starting.
        TSourceConnection* conexao = DriverAtual ? DriverAtual->Conexao : nullptr;
        if (!conexao) {
            throw;
        }
        throw EOrigemRecusada(UVerificacaoOrigem::Descreve(e, *conexao, sistema, ""));
    }
    TSourceConnection* conexao = nullptr;
    std::string tabela;
    if (DriverAtual->OrigemAVerificar(conexao, tabela)) {
        UVerificacaoOrigem::Verifica(*conexao, sistema, tabela);
    }
}

// The new driver is made before the old one is freed, so a factory that throws leaves the old one
// active. Inicializar comes last: the old destructor has by then removed its steps and cleared the
// renumbered suppliers, and DriverAtual already points to the driver being started, which Conecta
// relies on when Inicializar throws.
void TDrivers::Inicia(const TClasseDriver& ClasseDriver, std::string nome, IPerguntasOrigem* perguntas) {
    std::unique_ptr<TDriver> novo = ClasseDriver();
    novo->SetPerguntas(perguntas);
    // The driver before goes now, and its steps with it.
    FAtual = std::move(novo);
    DriverAtual = FAtual.get();
    FNomeAtual = std::move(nome);
    DriverAtual->Inicializar();
}

void TDrivers::Limpa() {
    // Cleared before the reset, so DriverAtual does not point to a driver that is being destroyed.
    // The registrations go too, and Registra must run again before an item can be activated.
    if (DriverAtual == FAtual.get()) {
        DriverAtual = nullptr;
    }
    FAtual.reset();
    FNomeAtual.clear();
    FItens.clear();
}

TDrivers& Drivers() {
    // Built at the first call, so code that runs during static initialisation can already register
    // drivers.
    static TDrivers drivers;
    return drivers;
}

// ---------------------------------------------------------------------------

namespace UDriver {

std::string NomeDaClasse(const std::type_info& classe) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, so it is copied into
    // name before the free; on failure the pointer is null, which free accepts, and the raw name
    // is used.
    char* demangled = abi::__cxa_demangle(classe.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : classe.name();
    std::free(demangled);
    size_t scope = name.rfind("::");
    // "UDriver::TBase" has its last "::" at 7, so the text from 9 on, "TBase", is returned.
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

// A class counts as its own descendant. Names are compared without their scope, so nome must be a
// bare class name. The walk relies on the Itanium C++ ABI's type classes: one for a single plain
// base, one for several or virtual bases. A class without bases matches neither cast and ends the
// recursion with false.
bool DescendeDe(const std::type_info& classe, std::string_view nome) {
    if (NomeDaClasse(classe) == nome) {
        return true;
    }
    if (auto* simples = dynamic_cast<const abi::__si_class_type_info*>(&classe)) {
        return DescendeDe(*simples->__base_type, nome);
    }
    if (auto* multipla = dynamic_cast<const abi::__vmi_class_type_info*>(&classe)) {
        for (unsigned i = 0; i < multipla->__base_count; ++i) {
            if (DescendeDe(*multipla->__base_info[i].__base_type, nome)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace UDriver

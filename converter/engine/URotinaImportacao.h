#pragma once
// Import routines: the base of every routine that turns the rows of one
// source query into target records, and the registries of the steps that
// drivers run before the first row, after the final commit of a routine's
// import, and at its end however it ends.
//
// A routine class names itself with ROTINA_IMPORTACAO(Class) at the top of
// its body; that gives it its class descriptor (name, description, how it
// is made through the base constructor). Steps are found by the exact
// class name of the routine that runs: a step registered for
// TImportProdutos runs for that class only, never for a subclass.
//
//     class TImportMarcas : public TRotinaImportacao {
//         ROTINA_IMPORTACAO(TImportMarcas)
//     public:
//         using TRotinaImportacao::TRotinaImportacao;
//         static std::string Descricao() { return "Marcas"; }
//         void ImportarRegistro(TMemDataSet& dataSet) override;
//     };

#include "converter/engine/ULimpeza.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovPersistent.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class TMemDataSet;
class TQueryBuilder;
class TSourceConnection;
class TSQLConnection;
class TRotinaImportacao;

// The reader class of an implementation: a descendant of a target record.
using TClasseLeitor = TClass;

// What a routine class is, as a class reference: its name, its description
// and how an object of it is made.
struct TClasseRotinaInfo {
    std::string_view Nome;
    std::string (*Descricao)();
    std::unique_ptr<TRotinaImportacao> (*Cria)(TSourceConnection* conexaoOrigem, TClasseLeitor classeLeitor,
                                               TSQLConnection* conexaoDestino);
    const std::type_info* Tipo;
};
using TClasseRotina = const TClasseRotinaInfo*;

#define ROTINA_IMPORTACAO(Classe_)                                                                          \
public:                                                                                                     \
    static TClasseRotina ClassInfo() {                                                                      \
        static const TClasseRotinaInfo info{                                                                \
            #Classe_, &Classe_::Descricao,                                                                  \
            [](TSourceConnection* origem, TClasseLeitor leitor,                                             \
               TSQLConnection* destino) -> std::unique_ptr<TRotinaImportacao> {                             \
                return std::unique_ptr<TRotinaImportacao>(new Classe_(origem, leitor, destino));            \
            },                                                                                              \
            &typeid(Classe_)};                                                                              \
        return &info;                                                                                       \
    }                                                                                                       \
    TClasseRotina ClassType() const override { return ClassInfo(); }                                        \
                                                                                                            \
private:

class TRotinaImportacao {
public:
    // Keeps the two connections and the reader class (none owned) and makes
    // Builder on the target connection.
    TRotinaImportacao(TSourceConnection* conexaoOrigem, TClasseLeitor classeLeitor, TSQLConnection* conexaoDestino);
    virtual ~TRotinaImportacao();
    TRotinaImportacao(const TRotinaImportacao&) = delete;
    TRotinaImportacao& operator=(const TRotinaImportacao&) = delete;

    TSQLConnection* ConexaoDestino;
    TSourceConnection* ConexaoOrigem;
    // For the routine's direct writes on the target.
    std::unique_ptr<TQueryBuilder> Builder;
    TClasseLeitor ClasseLeitor;

    virtual TClasseRotina ClassType() const = 0;
    std::string_view ClassName() const { return ClassType()->Nome; }

    // Runs the pre-steps registered for this routine's class name; routines
    // that override it call it first.
    virtual void Iniciar();
    // The statements of "Limpar registros", in order (none here). The
    // confirmation question names the tables they empty.
    virtual std::vector<std::string> ComandosLimpeza() const;
    // The other routines whose clean-up must run before this one's: a
    // delete refused by such a routine's constraint names that routine
    // (none here).
    virtual std::vector<ULimpeza::TDependencia> DependenciasLimpeza() const;
    // The table each row of this import writes, when a second import over
    // rows already there would write them twice: the import asks first,
    // with their count by the clean-up's own condition ("" here: it never
    // asks).
    virtual std::string TabelaImportada() const;
    // Asked before the import when TabelaImportada already holds rows its
    // clean-up would delete; empty when there is nothing to ask.
    std::string PerguntaReimportacao() const;
    // Runs ComandosLimpeza as one clean-up (ULimpeza::Executa); nothing when
    // there are none.
    virtual void Limpar();
    // Imports the data set's current row. A row the routine passes over
    // on purpose, neither writing nor refusing it, is told with
    // PulaRegistro; a refused row raises.
    virtual void ImportarRegistro(TMemDataSet& dataSet) = 0;
    // ImportarRegistro on the current row, as the import runs it: true when
    // the routine wrote the row, false when it passed the row over.
    bool ImportaLinha(TMemDataSet& dataSet);
    // Whether the data set's current row, not imported yet, adds to the
    // document (an invoice, an order) that the rows before it were
    // building: a commit due after a row waits while the next row does, so
    // that no commit parts a document. False here, where each row is a
    // document of its own.
    virtual bool ContinuaDocumento(TMemDataSet& dataSet);
    // The routine's description, called on the class.
    static std::string Descricao() { return "Módulo Sem Nome"; }

    // Runs the post-steps registered for this routine's class name.
    void Finalizar();
    // Runs the closing steps registered for this routine's class name: the
    // import is over, whether it succeeded or failed.
    void Encerrar();

protected:
    // Inside ImportarRegistro: the current row is passed over without being
    // written (the import counts it apart from written and refused rows).
    void PulaRegistro() { FPulado = true; }

private:
    bool FPulado = false;
    // The class descriptor must be the object's own: a subclass without
    // ROTINA_IMPORTACAO would run its parent's steps.
    TClasseRotina checkedClass() const;
};

// A row the routine refused, with the text its error list shows: the
// routine's prefix, the record's key, " Mensagem: " and the failure's
// message ("Cliente: 7 Mensagem: Cliente já cadastrado !!!"). The failure
// itself travels along as the nested exception, so that the import can tell
// a row's own fault (the row is refused and the import goes on) from one
// that ends the import (a lost connection, a full disk, a bug).
class ERegistroRecusado : public DovException, public std::nested_exception {
public:
    // Made only while the failure is being handled (it is kept as the
    // nested exception).
    ERegistroRecusado(std::string_view prefixo, std::string chave, const std::exception& falha);
    // The record's key as the text shows it.
    const std::string& Chave() const { return FChave; }

private:
    std::string FChave;
};

// Inside the handler of a row's failure: raises it as the routine's row
// error, "<prefixo><chave> Mensagem: <message>".
[[noreturn]] void RecusaRegistro(std::string_view prefixo, std::string chave, const std::exception& falha);

// A step: a driver's operation taking the source and the target connection.
using TPasso = std::function<void(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino)>;

// Routine class name -> its steps in registration order, each with the
// driver it belongs to.
class TProcedimentos {
public:
    struct TProcedimento {
        const void* Driver;
        TPasso Passo;
    };

    // Finds the name or adds it with an empty list, then appends the step.
    void Adiciona(std::string_view nome, TPasso passo, const void* driver);
    // Every step of the name in registration order; a name with no steps
    // does nothing. A step that raises stops the rest.
    void Executa(std::string_view nome, TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) const;
    // The steps of a name (none: empty).
    const std::vector<TProcedimento>& Passos(std::string_view nome) const;
    // Forgets every step the driver registered (the driver is going).
    void RemoveDoDriver(const void* driver);

private:
    std::vector<std::pair<std::string, std::vector<TProcedimento>>> FItens;
};

// Steps run before the first row of an import, and after its last row and
// final commit. A driver's steps go with the driver (its destructor removes
// them), so a driver that failed to start and was replaced leaves none
// behind; steps registered without a driver live for the whole run.
extern TProcedimentos ProcedimentosAntes;
extern TProcedimentos ProcedimentosDepois;
// Steps run once the import is over however it ended (after the post-steps,
// or after the failure of a pre-step, a row, a commit or a post-step): they
// put back what the pre-steps changed in the target beyond rows.
extern TProcedimentos ProcedimentosAoEncerrar;

// Registers a driver's method as a step of the routine class in the
// registry.
template <class TDriverClass>
void RegistraProcedimento(TProcedimentos& registro, TClasseRotina classeRotina,
                          void (TDriverClass::*passo)(TSourceConnection*, TSQLConnection*), TDriverClass* driver) {
    registro.Adiciona(
        classeRotina->Nome,
        [driver, passo](TSourceConnection* origem, TSQLConnection* destino) { (driver->*passo)(origem, destino); },
        driver);
}

template <class TDriverClass>
void RegistraProcedimentoAntes(TClasseRotina classeRotina,
                               void (TDriverClass::*passo)(TSourceConnection*, TSQLConnection*),
                               TDriverClass* driver) {
    RegistraProcedimento(ProcedimentosAntes, classeRotina, passo, driver);
}

template <class TDriverClass>
void RegistraProcedimentoDepois(TClasseRotina classeRotina,
                                void (TDriverClass::*passo)(TSourceConnection*, TSQLConnection*),
                                TDriverClass* driver) {
    RegistraProcedimento(ProcedimentosDepois, classeRotina, passo, driver);
}

template <class TDriverClass>
void RegistraProcedimentoAoEncerrar(TClasseRotina classeRotina,
                                    void (TDriverClass::*passo)(TSourceConnection*, TSQLConnection*),
                                    TDriverClass* driver) {
    RegistraProcedimento(ProcedimentosAoEncerrar, classeRotina, passo, driver);
}

/*
 * Runs the common part of an import routine and keeps the registered steps that surround it.
 * Iniciar, Finalizar and Encerrar look up their steps under the routine's class name and pass them
 * both connections; ImportaLinha hands each row to the routine's own ImportarRegistro. Refusing a
 * row means throwing an exception that carries its key.
 */
#include "converter/engine/URotinaImportacao.h"

#include "converter/engine/ULimpeza.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"

#include <exception>

TProcedimentos ProcedimentosAntes;
TProcedimentos ProcedimentosDepois;
TProcedimentos ProcedimentosAoEncerrar;

TRotinaImportacao::TRotinaImportacao(TSourceConnection* conexaoOrigem, TClasseLeitor classeLeitor,
                                     TSQLConnection* conexaoDestino)
    : ConexaoDestino(conexaoDestino),
      ConexaoOrigem(conexaoOrigem),
      Builder(std::make_unique<TQueryBuilder>(conexaoDestino)),
      ClasseLeitor(classeLeitor) {}

TRotinaImportacao::~TRotinaImportacao() = default;

TClasseRotina TRotinaImportacao::checkedClass() const {
    TClasseRotina classe = ClassType();
    // A descendant that does not declare itself would report its base's class and run the steps
    // registered for the base, so the mismatch is stopped here.
    if (*classe->Tipo != typeid(*this)) {
        throw DovException("A rotina " + std::string(typeid(*this).name()) + " não declara a própria classe (" +
                           std::string(classe->Nome) + " é a de sua base)");
    }
    return classe;
}

void TRotinaImportacao::Iniciar() { ProcedimentosAntes.Executa(checkedClass()->Nome, ConexaoOrigem, ConexaoDestino); }

std::vector<std::string> TRotinaImportacao::ComandosLimpeza() const { return {}; }

std::vector<ULimpeza::TDependencia> TRotinaImportacao::DependenciasLimpeza() const { return {}; }

std::string TRotinaImportacao::TabelaImportada() const { return {}; }

std::string TRotinaImportacao::PerguntaReimportacao() const {
    const std::string tabela = TabelaImportada();
    // An empty text means there is nothing to ask: the routine names no table or has no target.
    if (tabela.empty() || ConexaoDestino == nullptr) {
        return {};
    }
    return ULimpeza::PerguntaReimportacao(ClassType()->Descricao(), ComandosLimpeza(), tabela, *ConexaoDestino);
}

void TRotinaImportacao::Limpar() {
    std::vector<std::string> comandos = ComandosLimpeza();
    // The target connection is dereferenced only when there are commands, so a routine without any
    // may have none.
    if (!comandos.empty()) {
        ULimpeza::Executa(*ConexaoDestino, comandos, ClassType()->Descricao(), DependenciasLimpeza());
    }
}

bool TRotinaImportacao::ImportaLinha(TMemDataSet& dataSet) {
    // Cleared before each row, or one skipped row would make the following ones count as skipped
    // too.
    FPulado = false;
    ImportarRegistro(dataSet);
    return !FPulado;
}

bool TRotinaImportacao::ContinuaDocumento(TMemDataSet& dataSet) {
    (void)dataSet;
    return false;
}

void TRotinaImportacao::Finalizar() {
    ProcedimentosDepois.Executa(checkedClass()->Nome, ConexaoOrigem, ConexaoDestino);
}

void TRotinaImportacao::Encerrar() {
    // Each closing step puts back a change of its own: one that fails does
    // not keep the others from putting theirs back. The first failure is the
    // one passed on; the others are logged.
    std::exception_ptr primeira;
    for (const TProcedimentos::TProcedimento& passo : ProcedimentosAoEncerrar.Passos(checkedClass()->Nome)) {
        try {
            passo.Passo(ConexaoOrigem, ConexaoDestino);
        } catch (const std::exception& e) {
            if (primeira) {
                LogInfo(std::string(ClassName()) + ": o destino não pôde ser reposto ao fim da importação: " + e.what());
            } else {
                // Keeps the exception itself, so the rethrow after the last step preserves its
                // type.
                primeira = std::current_exception();
            }
        }
    }
    if (primeira) {
        std::rethrow_exception(primeira);
    }
}

// The base is built before FChave, so the message copies the key before it is moved away. Prefix
// "Produto: " and key "7" give "Produto: 7 Mensagem: " and the failure's text.
ERegistroRecusado::ERegistroRecusado(std::string_view prefixo, std::string chave, const std::exception& falha)
    : DovException(std::string(prefixo) + chave + " Mensagem: " + falha.what()), FChave(std::move(chave)) {}

void RecusaRegistro(std::string_view prefixo, std::string chave, const std::exception& falha) {
    throw ERegistroRecusado(prefixo, std::move(chave), falha);
}

void TProcedimentos::RemoveDoDriver(const void* driver) {
    // Steps registered without a driver hold null; without this test, a null argument would remove
    // all of them.
    if (driver == nullptr) {
        return;
    }
    for (auto& [name, steps] : FItens) {
        std::erase_if(steps, [driver](const TProcedimento& step) { return step.Driver == driver; });
    }
}

// Steps under the same name are appended, so they run in the order they were registered.
void TProcedimentos::Adiciona(std::string_view nome, TPasso passo, const void* driver) {
    for (auto& [name, steps] : FItens) {
        if (name == nome) {
            steps.push_back({driver, std::move(passo)});
            return;
        }
    }
    FItens.emplace_back(std::string(nome), std::vector<TProcedimento>{{driver, std::move(passo)}});
}

const std::vector<TProcedimentos::TProcedimento>& TProcedimentos::Passos(std::string_view nome) const {
    // An unknown name yields this shared empty list, so callers can loop without a test.
    static const std::vector<TProcedimento> none;
    for (const auto& [name, steps] : FItens) {
        if (name == nome) return steps;
    }
    return none;
}

void TProcedimentos::Executa(std::string_view nome, TSourceConnection* conexaoOrigem,
                             TSQLConnection* conexaoDestino) const {
    // A copy: a step may register further steps without disturbing the walk.
    std::vector<TProcedimento> steps = Passos(nome);
    // A step that throws stops the ones after it, unlike in Encerrar.
    for (const TProcedimento& step : steps) step.Passo(conexaoOrigem, conexaoDestino);
}

/*
 * Answers the questions a driver asks while starting, either from values set beforehand or with a
 * fallback that gives none. The prepared answers count and note what was asked, so the caller can
 * check it afterwards. A file-wide pointer selects who answers by default: DefinePadrao sets it
 * and Padrao reads it.
 */
#include "converter/engine/UPerguntasOrigem.h"

#include "converter/engine/UDataModule.h"

std::optional<std::string> TRespostasOrigem::PedeArquivo(const TPedidoArquivo& pedido) {
    ++Perguntas;
    UltimoPedidoArquivo = pedido;
    // An entry under the exact title wins over Arquivo, even when its text is empty: an empty path
    // still counts as an answer.
    if (auto achado = ArquivoPorTitulo.find(pedido.Titulo); achado != ArquivoPorTitulo.end()) {
        return achado->second;
    }
    return Arquivo;
}

std::optional<std::string> TRespostasOrigem::PedePasta(const std::string&) {
    ++Perguntas;
    return Pasta;
}

TInterfacePtr<IDatabaseConfig> TRespostasOrigem::PedeServidor(const std::string& secao, bool odbc) {
    ++Perguntas;
    UltimaSecaoServidor = secao;
    UltimaPerguntaOdbc = odbc;
    return Servidor;
}

std::optional<std::string> TRespostasOrigem::PedeSenha(const std::string& secao) {
    ++Perguntas;
    UltimaSecaoSenha = secao;
    return Senha;
}
void TRespostasOrigem::Avisa(const std::string& texto) { Avisos.push_back(texto); }

bool TRespostasOrigem::Confirma(const std::string& texto) {
    Confirmacoes.push_back(texto);
    return Confirmar;
}

namespace UPerguntasOrigem {

namespace {

// Not owned: whoever is registered must outlive its use, or DefinePadrao(nullptr) must come first.
IPerguntasOrigem* padrao = nullptr;

// Before the screens set theirs: nothing is answered.
class TSemRespostas : public IPerguntasOrigem {
public:
    std::optional<std::string> PedeArquivo(const TPedidoArquivo&) override { return std::nullopt; }
    std::optional<std::string> PedePasta(const std::string&) override { return std::nullopt; }
    TInterfacePtr<IDatabaseConfig> PedeServidor(const std::string&, bool) override { return nullptr; }
    std::optional<std::string> PedeSenha(const std::string&) override { return std::nullopt; }
    void Avisa(const std::string& texto) override { UDataModule::Mostra(texto, UDataModule::MensagemAviso); }
    bool Confirma(const std::string&) override { return false; }
};

}  // namespace

IPerguntasOrigem& Padrao() {
    // Built on the first call and kept, so the returned reference stays valid and callers need no
    // null test.
    static TSemRespostas nenhuma;
    return padrao ? *padrao : nenhuma;
}

void DefinePadrao(IPerguntasOrigem* perguntas) { padrao = perguntas; }

}  // namespace UPerguntasOrigem

/*
 * Holds the layout of a custom settlement CSV and carries it to and from JSON text. Itens() is the
 * fixed list the rest follows: its index pairs an item with its entry in colunas, and its Chave
 * names that entry in the JSON. Reading lays whatever the text supplies over the layout already
 * held and reports whether everything was there, so what is held beforehand serves as the default;
 * writing puts out the same members that reading looks for.
 */
#include "domain/finance/UAdquirenteLayoutCSV.h"

#include "foundation/DovJson.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace UAdquirenteLayoutCSV {

const std::array<TDefinicaoItem, QuantidadeItens>& Itens() {
    // The index is shared with colunas, so an item added or moved here shifts its column too.
    // Stored layouts are found by Chave: renaming one makes DeJson miss that column in texts
    // written before.
    static const std::array<TDefinicaoItem, QuantidadeItens> itens{{
        {"data", "Data", "dd/mm/yyyy", "Data"},
        {"modalidade", "Modadidade", "%c", "Modalidade"},
        {"autorizacao", "Autorizacao", "%s", "Cód. Autorização"},
        {"bandeira", "Bandeira", "%s", "Bandeira"},
        {"valor", "Valor", "%s", "Valor"},
        {"qtde_parcelas", "Qtde Parcelas", "%s", "Qtde Parcelas"},
        {"num_parcela", "Núm. Parcela", "%s", "Núm. Parcela"},
        {"valor_liquido", "Valor Líquido", "%s", "Valor Líquido"},
        {"taxa_mdr", "Taxa MDR", "%s", "Taxa MDR"},
        {"valor_taxa", "Valor da Taxa", "%s", "Valor Taxa"},
        {"desc_antecipacao", "Desconto", "%s", "Desconto por Antecipação"},
        {"categoria", "Categoria", "%s", "Categoria"},
    }};
    return itens;
}

}  // namespace UAdquirenteLayoutCSV

namespace {

using nlohmann::json;

// The member's text, when the object has it as a string.
bool leTexto(const json& objeto, const char* nome, std::string& destino) {
    // On failure destino is left as it was, which is how a missing member keeps the value already
    // held.
    auto it = objeto.find(nome);
    if (it == objeto.end() || !it->is_string()) {
        return false;
    }
    destino = it->get<std::string>();
    return true;
}

// The member's number, when the object has it as an integer that fits.
bool leInteiro(const json& objeto, const char* nome, int& destino) {
    auto it = objeto.find(nome);
    if (it == objeto.end()) {
        return false;
    }
    // Unsigned is tested first because is_number_integer also accepts it, and 18446744073709551615
    // read as int64_t would wrap to -1 and pass the range check.
    if (it->is_number_unsigned()) {
        auto valor = it->get<uint64_t>();
        if (valor > uint64_t(INT_MAX)) {
            return false;
        }
        destino = int(valor);
        return true;
    }
    if (it->is_number_integer()) {
        auto valor = it->get<int64_t>();
        if (valor < INT_MIN || valor > INT_MAX) {
            return false;
        }
        destino = int(valor);
        return true;
    }
    // Fractions and quoted numbers end here: 2.0 and "2" are both refused.
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TColunaCSV

TColunaCSV TColunaCSV::Create(std::string_view cabecalho, std::string_view formato) {
    TColunaCSV coluna;
    coluna.cabecalho = std::string(cabecalho);
    coluna.formato = std::string(formato);
    if (!cabecalho.empty() && cabecalho.front() == '#') {
        // A header such as "#12" names a column by position and gives 12. At most three characters
        // are taken, so "#1234" gives 123, and "#ab" gives 0.
        coluna.posicao = SysUtils::StrToIntDef(Utf8::Substr(cabecalho.substr(1), 0, 3), 0);
    }
    return coluna;
}

TColunaCSV TColunaCSV::DeJson(const nlohmann::json& objeto, const TColunaCSV& anterior) {
    TColunaCSV coluna = anterior;
    if (!objeto.is_object()) {
        return coluna;
    }
    leTexto(objeto, "cabecalho", coluna.cabecalho);
    leTexto(objeto, "formato", coluna.formato);
    leInteiro(objeto, "posicao", coluna.posicao);
    // The reverse of Create: position 3 without a header becomes "#3".
    if (coluna.cabecalho.empty() && coluna.posicao >= 1) {
        coluna.cabecalho = "#" + std::to_string(coluna.posicao);
    }
    return coluna;
}

TInterfacePtr<IJsonWrapper> TColunaCSV::ParaJson() const {
    TInterfacePtr<IJsonWrapper> objeto = CreateJsonWrapper();
    objeto->Put("cabecalho", std::string_view(cabecalho));
    objeto->Put("formato", std::string_view(formato));
    objeto->Put("posicao", posicao);
    return objeto;
}

// ---------------------------------------------------------------------------
// TEspecificacaoCSV

std::array<TColunaCSV, UAdquirenteLayoutCSV::QuantidadeItens> TEspecificacaoCSV::ColunasPadrao() {
    std::array<TColunaCSV, UAdquirenteLayoutCSV::QuantidadeItens> colunas;
    const auto& itens = UAdquirenteLayoutCSV::Itens();
    for (size_t i = 0; i < itens.size(); ++i) {
        colunas[i] = TColunaCSV::Create(itens[i].Cabecalho, itens[i].Formato);
    }
    return colunas;
}

void TEspecificacaoCSV::Padrao() {
    codificacao_arquivo = "UTF-8";
    colunas = ColunasPadrao();
}

bool TEspecificacaoCSV::DeJson(std::string_view texto) {
    if (texto.empty()) {
        return true;
    }
    // A stored text that is not JSON (or not UTF-8) must not stop the
    // acquirer from loading: it is met as a discarded value, not an
    // exception, and the layout held stays.
    json lido = json::parse(texto.begin(), texto.end(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object()) {
        return false;
    }
    bool inteiro = leTexto(lido, "codificacao_arquivo", codificacao_arquivo);
    // The read stands to the left of &&, so it runs even when an earlier member was missing.
    inteiro = leInteiro(lido, "linhas_ignorar", linhas_ignorar) && inteiro;
    inteiro = leTexto(lido, "condicao_por_linha", condicao_por_linha) && inteiro;
    auto membro = lido.find("colunas");
    if (membro == lido.end() || !membro->is_object()) {
        // The three settings above may already have been replaced, so false does not mean the
        // layout is unchanged.
        return false;
    }
    const auto& itens = UAdquirenteLayoutCSV::Itens();
    for (size_t i = 0; i < itens.size(); ++i) {
        auto coluna = membro->find(std::string(itens[i].Chave));
        if (coluna == membro->end() || !coluna->is_object()) {
            inteiro = false;
            continue;
        }
        // The held column is the base: an object with only "posicao" changes that and keeps the
        // held header and format.
        colunas[i] = TColunaCSV::DeJson(*coluna, colunas[i]);
    }
    return inteiro;
}

std::string TEspecificacaoCSV::ParaJson() const {
    TInterfacePtr<IJsonWrapper> layout = CreateJsonWrapper();
    layout->Put("codificacao_arquivo", std::string_view(codificacao_arquivo));
    layout->Put("linhas_ignorar", linhas_ignorar);
    layout->Put("condicao_por_linha", std::string_view(condicao_por_linha));
    TInterfacePtr<IJsonWrapper> objetoColunas = CreateJsonWrapper();
    const auto& itens = UAdquirenteLayoutCSV::Itens();
    for (size_t i = 0; i < itens.size(); ++i) {
        TInterfacePtr<IJsonWrapper> coluna = colunas[i].ParaJson();
        // Stored under the Chave that DeJson looks up, so the order of the items does not matter
        // to the text.
        objetoColunas->PutObject(itens[i].Chave, coluna.Get());
    }
    layout->PutObject("colunas", objetoColunas.Get());
    return layout->AsJson();
}

#pragma once
// The layout of an acquirer's custom CSV settlement file: the file's text
// encoding, how many lines to skip, a per-line condition and, for each of
// twelve data items, the column that holds it (by number, or located by its
// header), its header text and its format. Kept in the acquirer's row as
// JSON text.

#include "foundation/DovInterfaces.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class IJsonWrapper;

// The data items of a settlement line, in layout order.
enum class TItemCSV : uint8_t {
    Data,
    Modalidade,
    Autorizacao,
    Bandeira,
    Valor,
    QtdeParcelas,
    NumParcela,
    ValorLiquido,
    TaxaMDR,
    ValorTaxa,
    DescAntecipacao,
    Categoria,
};

namespace UAdquirenteLayoutCSV {

inline constexpr size_t QuantidadeItens = 12;

struct TDefinicaoItem {
    std::string_view Chave;      // member of "colunas"
    std::string_view Cabecalho;  // default header
    std::string_view Formato;    // default format
    std::string_view Nome;       // display name
};

// The twelve items in layout order. The default header of "modalidade" is
// spelt "Modadidade", as the files of the acquirers that use it are.
const std::array<TDefinicaoItem, QuantidadeItens>& Itens();

// The comparison words of a per-line condition.
inline constexpr std::array<std::string_view, 3> Comparacoes{"igual", "contem", "!contem"};

}  // namespace UAdquirenteLayoutCSV

struct TColunaCSV {
    int posicao = 0;  // column number in the file; 0: located by its header
    std::string cabecalho;  // a header "#n" names column n
    std::string formato;

    // Header and format as given; a header that begins with "#" also sets
    // posicao to the number of the up to three characters after it (0 when
    // they are not a number).
    static TColunaCSV Create(std::string_view cabecalho, std::string_view formato);
    // The members "cabecalho", "formato" and "posicao" of a JSON object; a
    // member that is missing or of another type keeps the value given in
    // anterior (a value that is not an object keeps it whole). An empty
    // header with posicao 1 or more becomes "#n".
    static TColunaCSV DeJson(const nlohmann::json& objeto, const TColunaCSV& anterior);
    // An object of the three members.
    TInterfacePtr<IJsonWrapper> ParaJson() const;

    bool operator==(const TColunaCSV&) const = default;
};

struct TEspecificacaoCSV {
    std::string codificacao_arquivo = "UTF-8";
    int linhas_ignorar = 0;
    std::string condicao_por_linha;
    // In the order of TItemCSV; the default layout's columns.
    std::array<TColunaCSV, UAdquirenteLayoutCSV::QuantidadeItens> colunas = ColunasPadrao();

    TColunaCSV& Coluna(TItemCSV item) { return colunas[size_t(item)]; }
    const TColunaCSV& Coluna(TItemCSV item) const { return colunas[size_t(item)]; }

    // The encoding and the twelve default columns; the lines to skip and the
    // condition keep their values.
    void Padrao();
    // An empty text changes nothing. Otherwise the text is read as JSON and
    // each field from its member; a member that is missing or of another
    // type keeps the value held. True when the text was read whole: false for
    // a text that is not a JSON object (nothing then changes) or that lacked
    // a member.
    bool DeJson(std::string_view texto);
    // The layout as JSON text: "codificacao_arquivo", "linhas_ignorar",
    // "condicao_por_linha" and the object "colunas" of one object per item.
    std::string ParaJson() const;

    static std::array<TColunaCSV, UAdquirenteLayoutCSV::QuantidadeItens> ColunasPadrao();

    bool operator==(const TEspecificacaoCSV&) const = default;
};

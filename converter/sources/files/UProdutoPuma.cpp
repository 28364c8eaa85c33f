/*
 * Reads a source row into a record and builds the product from it, with fallbacks for codes that
 * are not numbers. CarregaOrigem runs the inherited load, applies the map, copies the values and
 * finishes with the shared defaults. The physical stock is kept for GetEstoque, while the fiscal
 * stock is a constant zero.
 */
#include "converter/sources/files/UProdutoPuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

constexpr size_t kTamanhoDescricao = 200;

// What the row gives.
struct TLinhaProdutoPuma {
    int IdProduto = 0;
    std::string Codigo;
    std::string Descricao;
    std::string Referencia;
    std::string Unidade;
    double Fator = 0;
    std::string CodBarras;
    std::string NCM;
    std::string CEST;
    std::string Grupo;
    std::string Marca;
    Currency Preco;
    double Custo = 0;
    std::optional<TDateTime> DataCadastro;
    std::string Detalhe;
    std::string Aplicacao;
    Currency Estoque;
};

using L = TLinhaProdutoPuma;

const TMapaLeitura<L>& mapaProduto() {
    // CODPRD is mapped twice, as a number for the id and as text for Matricula, so the text form
    // is not rebuilt from the number.
    static const TMapaLeitura<L> mapa{
        Campo("CODPRD", &L::IdProduto),
        Campo("CODPRD", &L::Codigo),
        Campo("NOMEFANTASIA", &L::Descricao, MaiusculaSemAcentoAparado),
        Campo("NUMNOFABRIC", &L::Referencia),
        Campo("UNIDADE", &L::Unidade),
        Campo("QTDEMBALAGEM", &L::Fator),
        Campo("CODBARRAS", &L::CodBarras),
        Campo("CODCLASSFISCAL", &L::NCM),
        Campo("CODCEST", &L::CEST),
        Campo("CODGRUPO", &L::Grupo),
        Campo("CODFAB", &L::Marca),
        Campo("PRECO1", &L::Preco),
        Campo("CUSTOUNITARIO", &L::Custo),
        Campo("DTCADASTRAMENTO", &L::DataCadastro, Data),
        Campo("DESCRICAO", &L::Detalhe),
        Campo("APLICACAO", &L::Aplicacao),
        Campo("SALDOFISICO1", &L::Estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoPuma::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoPuma::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    L linha;
    mapaProduto().Aplica(linha, ds);
    SetIdProduto(linha.IdProduto);
    Matricula = linha.Codigo;
    // A description longer than 200 characters is cut by the UTF-8 helper rather than by a plain
    // byte cut, which could split an accented letter.
    SetDescricao(Utf8::Left(linha.Descricao, kTamanhoDescricao));
    CodReferencia = linha.Referencia;
    // The measure unit; the sale unit and its packaging stay "UN".
    UnidadeMedida = MontaUndMedida(linha.Unidade, linha.Fator);
    SetCodBarras(linha.CodBarras);
    GetNCM().SetCodigo(linha.NCM);
    GetCEST().SetCodigo(linha.CEST);
    // Group and brand codes arrive as text: "12" gives 12, while an empty text or "A3" gives 1.
    IdSubGrupo = SysUtils::StrToIntDef(linha.Grupo, 1);
    IdMarca = SysUtils::StrToIntDef(linha.Marca, 1);
    SetPrecoVenda(linha.Preco.ToDouble());
    CustoReposicao = linha.Custo;
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    // Cleared first, since Add appends and a reused product would otherwise collect the lines of
    // earlier rows. The detail text goes in before the application text, and both are added even
    // when empty.
    Aplicacao().Clear();
    Aplicacao().Add(linha.Detalhe);
    Aplicacao().Add(linha.Aplicacao);
    IdFornecedor = 1;
    FEstoque = linha.Estoque;
    // Runs last, so anything it sets replaces the assignments above.
    ULeitoresComuns::ValoresSemColuna(*this);
}

Currency TProdutoPuma::GetEstoque() { return FEstoque; }

Currency TProdutoPuma::GetEstoqueFiscal() { return Currency(0); }

/*
 * Reads a source row into a plain record first and then copies it into the product, which keeps
 * the rules that join or choose columns in one place. CarregaOrigem does both steps after the
 * inherited load. It also stores the stock in the object, from where GetEstoque returns it without
 * touching the data set again.
 */
#include "converter/sources/files/UProdutoPlenus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "platform/DataSet.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// What the row gives, before the rules that join columns.
struct TLinhaProdutoPlenus {
    int IdProduto = 0;
    std::string Descricao;
    std::string CodBarras;
    std::string Referencia;
    std::string Unidade;
    int Fator = 0;
    std::string NCM;
    // Stays empty when no date is read, so that a missing date can be told from a real one.
    std::optional<TDateTime> DataCadastro;
    int IdGrupo = 0;
    int IdSecao = 0;
    int IdMarca = 0;
    Currency Preco;
    Currency Reposicao;
    Currency Estoque;
};

using L = TLinhaProdutoPlenus;

const TMapaLeitura<L>& mapaProduto() {
    static const TMapaLeitura<L> mapa{
        Campo("ID_PRODUTO", &L::IdProduto),
        Campo("DESCRICAO", &L::Descricao, Aparado),
        Campo("IDCODBARPROD", &L::CodBarras),
        Campo("REFERENCIA", &L::Referencia),
        Campo("UN_TRIB", &L::Unidade),
        Campo("QUANT_TRIB", &L::Fator, InteiroOuZero),
        Campo("CODNCM", &L::NCM),
        Campo("DTCADASTRO", &L::DataCadastro, Data),
        Campo("ID_GRUPO", &L::IdGrupo, InteiroOuZero),
        Campo("ID_SECAO", &L::IdSecao, InteiroOuZero),
        Campo("ID_MARCA", &L::IdMarca, InteiroOuZero),
        Campo("PRECOVENDAVAREJO", &L::Preco),
        Campo("VLRCUSTOREPOSICAO", &L::Reposicao),
        Campo("SALDOESTOQUE", &L::Estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoPlenus::ClassInfo(), mapaProduto());

}  // namespace

TUndMedidaRec TProdutoPlenus::Unidade(std::string_view unidade, int fator) {
    // The factor is limited before the unit is built: 12 stays 12 and 999 stays 999, but 1000
    // becomes 1.
    return MontaUndMedida(unidade, URegrasLeitura::FatorEmbalagem(fator, 999));
}

void TProdutoPlenus::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    // The record is new for each row, so its defaults (0, empty text, no date) replace anything
    // from the row before.
    L linha;
    mapaProduto().Aplica(linha, ds);
    if (!GerarNovoIdProduto) {
        SetIdProduto(linha.IdProduto);
    }
    SetDescricao(linha.Descricao);
    SetCodBarras(linha.CodBarras);
    CodReferencia = linha.Referencia;
    SetUnidade(Unidade(linha.Unidade, linha.Fator));
    GetNCM().SetCodigo(linha.NCM);
    // Without a source date the product keeps the date it had after the inherited load.
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    IdSubGrupo = linha.IdGrupo;
    IdClasse = linha.IdSecao;
    IdMarca = linha.IdMarca;
    SetPrecoVenda(linha.Preco.ToDouble());
    CustoReposicao = linha.Reposicao.ToDouble();
    FEstoque = linha.Estoque;
}

Currency TProdutoPlenus::GetEstoque() { return FEstoque; }

/*
 * Reads a product in two stages: the map copies the row's texts into a plain structure, then
 * CarregaOrigem trims, converts and assigns them one by one. GetEstoque does the same for the
 * stock alone, from the row DataSetOrigem stands on at that time. Money and weight texts all pass
 * through ValorBomControle, so a change there reaches cost, price, weight and stock.
 */
#include "converter/sources/servers/UProdutoBomControle.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UBomControleComum.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;

namespace {

// Every column is held as text, so that the conversions happen in CarregaOrigem and not inside the
// map.
struct TLinhaProduto {
    std::string Id, CodInterno, Nome, Unidade, CustoMedio, ControlaLote, NCM, CEST, Origem, Peso, PrecoMedio,
        Bloqueado;
};

struct TEstoqueLido {
    std::string Estoque;
};

const TMapaLeitura<TLinhaProduto>& mapa() {
    using L = TLinhaProduto;
    static const TMapaLeitura<L> m{
        Campo("Id", &L::Id),
        Campo("CodInterno", &L::CodInterno),
        Campo("Nome", &L::Nome),
        Campo("Unidade", &L::Unidade),
        Campo("CustoMedio", &L::CustoMedio),
        Campo("ControlaLote", &L::ControlaLote),
        Campo("NCM", &L::NCM),
        Campo("CEST", &L::CEST),
        Campo("Origem", &L::Origem),
        Campo("Peso", &L::Peso),
        Campo("PrecoMedio", &L::PrecoMedio),
        Campo("Bloqueado", &L::Bloqueado),
    };
    return m;
}

// A map of its own lets the stock be read after the product, without applying the other columns
// again.
const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> m{Campo("Estoque", &TEstoqueLido::Estoque)};
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoBomControle::ClassInfo(), mapa());
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoBomControle::ClassInfo(), mapaEstoque());

// Case and outer blanks do not matter: " sim " is true. An empty text or any other word is false.
bool ehSim(std::string_view texto) { return SysUtils::SameText(SysUtils::Trim(texto), "SIM"); }

}  // namespace

void TProdutoBomControle::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    TLinhaProduto linha;
    mapa().Aplica(linha, ds);
    DataCadastro = SysUtils::Now();
    // A text that is not a whole number gives 0, which then becomes both ids.
    const int id = SysUtils::StrToIntDef(SysUtils::Trim(linha.Id), 0);
    SetIdProduto(id);
    IdProdutoPrincipal = id;
    Matricula = SysUtils::Trim(linha.CodInterno);
    CodReferencia = Matricula;
    const std::string nome = SysUtils::Trim(linha.Nome);
    SetDescricao(nome);
    DescComum = nome;
    GetNCM().SetCodigo(OnlyNumbers(linha.NCM));
    GetCEST().SetCodigo(OnlyNumbers(linha.CEST));
    // The source has one cost, so it is converted once and fills the three cost fields.
    const double custo = ValorBomControle(linha.CustoMedio).ToDouble();
    CustoFabrica = custo;
    CustoNota = custo;
    CustoReposicao = custo;
    SetPrecoVenda(ValorBomControle(linha.PrecoMedio).ToDouble());
    const double peso = ValorBomControle(linha.Peso).ToDouble();
    PesoBruto = peso;
    PesoLiquido = peso;
    ControlaLote = ehSim(linha.ControlaLote);
    Nacional = NormalizeUpper(linha.Origem).find("NACIONAL") != std::string::npos;
    // The flag is turned round: "SIM" makes the product inactive, while an empty column leaves it
    // active.
    Ativo = !ehSim(linha.Bloqueado);
    // Built once, with factor 1, so that the three unit fields below agree.
    const TUndMedidaRec unidade = MontaUndMedida(UnidadeBomControle(linha.Unidade), 1);
    UnidadeMedida = unidade;
    UnidadeTributada = unidade.Nome;
    SetUnidade(unidade);
}

Currency TProdutoBomControle::GetEstoque() {
    TEstoqueLido lido;
    mapaEstoque().Aplica(lido, *DataSetOrigem);
    return ValorBomControle(lido.Estoque);
}

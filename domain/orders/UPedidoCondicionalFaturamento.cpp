#include "domain/orders/UPedidoCondicionalFaturamento.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"

#include <algorithm>
#include <cmath>

namespace {

}  // namespace

double TItemFaturar::QtdeConsignadaNaOrigem() {
    if (IdMovimentoOrigem == 0) {
        return 0;
    }
    // Counted from the movements themselves, as the consignment's own
    // figures are, but without this item's earlier row: read from the
    // stored figures, saving an invoicing again would count its own share
    // as already taken.
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT O.Qtde, "
        "(SELECT ABS(COALESCE(SUM(R.EstCondicional), 0)) FROM TEstProdutoMovimento R "
        " WHERE R.Empresa = O.Empresa AND R.IdMovimentoOrigem = O.IdMovimento AND R.Valido = 'S' "
        " AND R.IdTipoMovimento = 20 AND R.IdMovimento <> :Proprio) AS Devolvido, "
        "(SELECT ABS(COALESCE(SUM(F.EstCondicional), 0)) FROM TEstProdutoMovimento F "
        " WHERE F.Empresa = O.Empresa AND F.IdMovimentoOrigem = O.IdMovimento AND F.Valido = 'S' "
        " AND F.IdTipoMovimento IN (1, 18) AND F.IdMovimento <> :Proprio) AS Faturado "
        "FROM TEstProdutoMovimento O WHERE O.Empresa = :Empresa AND O.IdMovimento = :Origem");
    q->ParamByName("Proprio").SetAsInteger(IdMovimento);
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("Origem").SetAsInteger(IdMovimentoOrigem);
    q->Open();
    if (q->Eof()) {
        return 0;
    }
    return q->FieldByName("Qtde").AsFloat() - q->FieldByName("Devolvido").AsFloat() -
           q->FieldByName("Faturado").AsFloat();
}

void TItemFaturar::AdicionaCamposGravacao(TQueryBuilder& builder) {
    // Nothing left on the origin takes nothing from the consigned stock.
    const double consignado = std::clamp(QtdeConsignadaNaOrigem(), 0.0, std::max(Qtde, 0.0));
    builder.AddField("EstDisponivel", -(Qtde - consignado));
    builder.AddField("EstCondicional", -consignado);
}

TFaturamentoCondicional::~TFaturamentoCondicional() = default;

void TFaturamentoCondicional::Initialize() {
    TPedidoVenda::Initialize();
    TipoVenda = tvFaturamentoCondicional;
    Itens().ItemClass = TItemFaturar::ClassInfo();
    FCondicional = TCondicional::Create();
}

bool TFaturamentoCondicional::Save() {
    const bool gravou = TPedidoVenda::Save();
    AtualizaSituacaoCondicional(CodigoEmpresaAtual(), IdPedidoOrigem);
    return gravou;
}

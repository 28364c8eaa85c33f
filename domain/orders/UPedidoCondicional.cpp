/*
 * Moves goods on approval between the available and the consigned stock, and keeps each
 * consignment's status in step with what came back or was invoiced. The item classes write signed
 * quantities into their movement rows. AtualizaSituacaoCondicional later sums those rows through
 * IdMovimentoOrigem, so it has to run after the return or the invoicing has been saved.
 * BaixaCondicional is the other way to settle a consignment: it closes it at once, whatever the
 * sums say.
 */
#include "domain/orders/UPedidoCondicional.h"

#include "domain/finance/UFinanceiro.h"
#include "domain/finance/URecebimento.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMessages.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <cmath>

namespace {

// The order's cancellation works the consignment out again through this
// hook: the order header cannot reach up to the consignments.
const bool Instalado = [] {
    // Runs while this file's globals are initialised; the returned true only gives the constant a
    // value.
    UPedido::SetAtualizaSituacaoCondicional(&AtualizaSituacaoCondicional);
    return true;
}();

// The financial object of a return: nothing of it is written.
class TFinanceiroSemMovimento : public TFinanceiro {
    DOV_ACTIVE_RECORD(TFinanceiroSemMovimento, TFinanceiro)
public:
    Currency GetTotalInformado() override { return Currency(0); }
    std::string GetHistorico() override { return {}; }
};

}  // namespace

// Works from the stored rows alone, so running it again gives the same figures. Returns and
// invoicings hold a negative EstCondicional, hence the ABS; a row nothing was made from gets 0
// through COALESCE.
void AtualizaSituacaoCondicional(int32_t empresa, int32_t idPedido) {
    (void)Instalado;
    if (idPedido <= 0) {
        return;
    }
    // Integers only reach these statements.
    ExecSQLFmt(
        "UPDATE TEstProdutoMovimento M SET "
        "QtdeDevolvida = (SELECT ABS(COALESCE(SUM(R.EstCondicional), 0)) FROM TEstProdutoMovimento R "
        "WHERE R.Empresa = M.Empresa AND R.IdMovimentoOrigem = M.IdMovimento AND R.Valido = 'S' "
        "AND R.IdTipoMovimento = 20), "
        "QtdeFaturada = (SELECT ABS(COALESCE(SUM(F.EstCondicional), 0)) FROM TEstProdutoMovimento F "
        "WHERE F.Empresa = M.Empresa AND F.IdMovimentoOrigem = M.IdMovimento AND F.Valido = 'S' "
        "AND F.IdTipoMovimento IN (1, 18)) "
        "WHERE M.Empresa = %d AND M.IdPedido = %d",
        {empresa, idPedido});
    IQueryPtr q = NewQuery();
    // There is no filter on Valido here, so rows that BaixaCondicional made invalid still count as
    // consigned.
    q->SQL().SetText(
        "SELECT COALESCE(SUM(Qtde), 0) AS Consignado, COALESCE(SUM(QtdeDevolvida), 0) AS Devolvido, "
        "COALESCE(SUM(QtdeFaturada), 0) AS Faturado FROM TEstProdutoMovimento "
        "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(empresa);
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->Open();
    const double consignado = q->FieldByName("Consignado").AsFloat();
    const double saiu = q->FieldByName("Devolvido").AsFloat() + q->FieldByName("Faturado").AsFloat();
    // With 10 consigned, 4 returned and 0 invoiced, 6 are still out and 4 have left, so the status
    // is spBloqueado; with 4 returned and 6 invoiced it is spBaixada. A consignment without rows
    // sums to 0 and is settled too.
    uint8_t status = spPendente;
    if (consignado - saiu <= 0) {
        status = spBaixada;
    } else if (saiu > 0) {
        status = spBloqueado;
    }
    ExecSQLFmt("UPDATE TVdaPedido SET Status = %d WHERE Empresa = %d AND IdPedido = %d",
               {int(status), empresa, idPedido});
}

void BaixaCondicional(TPedido& consignacao) {
    consignacao.Status = spBaixada;
    consignacao.GravaCabecalho();
    consignacao.Itens().Grava();
    // On the consignment's own connection, with its header and items.
    IQueryPtr q = NewQuery(consignacao.Connection());
    // Covers all rows of the consignment, including those the item write above may just have
    // stored.
    q->SQL().SetText("UPDATE TEstProdutoMovimento SET Valido = 'N' WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(consignacao.IdPedido);
    q->ExecSQL();
}

// --- items ------------------------------------------------------------------

void TItemCondicional::AdicionaCamposGravacao(TQueryBuilder& builder) {
    // The two fields mirror each other, so the total stock stays the same: 10 consigned with 3
    // returned gives -7 available and +7 consigned.
    builder.AddField("EstDisponivel", QtdeDevolvida - Qtde);
    builder.AddField("EstCondicional", Qtde - QtdeDevolvida);
}

void TItemDevCondicional::AdicionaCamposGravacao(TQueryBuilder& builder) {
    // A return of 3 gives +3 available and -3 consigned; that negative is what the QtdeDevolvida
    // sum reads.
    builder.AddField("EstDisponivel", Qtde);
    builder.AddField("EstCondicional", -Qtde);
}

// --- TCondicional -----------------------------------------------------------

void TCondicional::Initialize() {
    TPedido::Initialize();
    TipoVenda = tvCondicional;
    Status = spPendente;
    Itens().ItemClass = TItemCondicional::ClassInfo();
}

void TCondicional::Finaliza() { Status = spPendente; }

// Without a fiscal operation there is nothing to check and the order passes.
bool TCondicional::Validate() {
    TNaturezaOperacao* operacao = GetNaturezaOperacao();
    if (operacao != nullptr && !operacao->PermiteVdaConsumidor && ClienteConsumidor()) {
        Mensagem("É obrigatório informar o cliente destinatário da condicional.", mkError, 0);
        return false;
    }
    return true;
}

std::unique_ptr<TFinanceiro> TCondicional::CriaFinanceiro() { return TRecebimento::Create(0); }

// --- TDevolucaoCondicional --------------------------------------------------

TDevolucaoCondicional::~TDevolucaoCondicional() = default;

void TDevolucaoCondicional::Initialize() {
    TPedido::Initialize();
    TipoVenda = tvDevolucaoCondicional;
    Itens().ItemClass = TItemDevCondicional::ClassInfo();
    // Condicional() and Save dereference this pointer without a test, so it must exist from the
    // start.
    FCondicional = TCondicional::Create();
    SetIdNatureza(Parametro(TParametroEnum::VdaCondicionalNatPadraoRetorno).AsInteger());
}

std::unique_ptr<TFinanceiro> TDevolucaoCondicional::CriaFinanceiro() { return TFinanceiroSemMovimento::Create(); }

bool TDevolucaoCondicional::Save() {
    const bool gravou = TPedido::Save();
    // Needs the return's rows already stored. If no consignment was loaded its id is not above 0
    // and the call does nothing.
    AtualizaSituacaoCondicional(CodigoEmpresaAtual(), FCondicional->IdPedido);
    return gravou;
}

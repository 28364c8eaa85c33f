/*
 * Keeps the cards of a receipt with running totals and turns each one into a payment form and a
 * receivable owed by the card acquirer. Cards enter through Adiciona, which refreshes the totals
 * the receipt reads. Grava then saves the form, finds or creates the acquirer, and saves the
 * receivable with the instalments computed by PlanoDeParcelas. The ids and texts of the list are
 * copied into these rows, so they must be set before Grava.
 */
#include "domain/finance/URecebimentosCartao.h"

#include "domain/finance/UAdquirente.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UFormaRegistro.h"
#include "foundation/DovDateUtils.h"
#include "platform/DataSet.h"
#include "platform/NFeBandeiraCartao.h"
#include "platform/SysUtils.h"

#include <cstdlib>

namespace URecebimentosCartao {

namespace {

// numerador / divisor in hundredths of a unit (Currency scale), the last
// kept hundredth rounded half to even; exact, no floating point.
Currency DivideEmCentavos(Currency valor, int divisor) {
    const int64_t escala = Currency::Scale / 100;
    // Folding the scale into the divisor makes the division and the cut to hundredths a single
    // step, so rounding happens once. The divisor must be above zero; the caller passes n down to
    // 1.
    const int64_t d = int64_t(divisor) * escala;
    int64_t n = valor.Scaled();
    const bool negativo = n < 0;
    if (negativo) {
        n = -n;
    }
    int64_t q = n / d;
    const int64_t r = n % d;
    // Comparing 2 * r with d finds the half without fractions. 0.05 / 2 stops at 2 with an exact
    // half and stays 0.02 because 2 is even; 0.15 / 2 stops at 7 and goes up to 0.08.
    if (2 * r > d || (2 * r == d && (q % 2) != 0)) {
        ++q;
    }
    const int64_t resultado = q * escala;
    return Currency::FromScaled(negativo ? -resultado : resultado);
}

}  // namespace

std::vector<TParcelaCartao> PlanoDeParcelas(const RTransacaoCartao& cartao, TDateTime hoje) {
    std::vector<TParcelaCartao> parcelas;
    const Currency valor(cartao.Valor);
    if (cartao.Tipo == UTransacaoCartao::TipoDebito) {
        parcelas.push_back({AdjustToBusinessDay(hoje + 1), valor});
        return parcelas;
    }
    const int n = cartao.QtdeParcela;
    Currency resta = valor;
    for (int i = 1; i <= n; ++i) {
        // Dividing what is left by the instalments still to come spreads the rounding, and the
        // last one, divided by 1, takes the remainder. 100.00 in 3 gives 33.33, then 66.67 / 2 =
        // 33.34, then 33.33. A count of zero yields an empty plan.
        const Currency parcela = DivideEmCentavos(resta, n - i + 1);
        resta -= parcela;
        // Months are counted from hoje, not from the previous due date, so a shift to a business
        // day does not carry into later instalments.
        parcelas.push_back({AdjustToBusinessDay(SysUtils::IncMonth(hoje, i)), parcela});
    }
    return parcelas;
}

}  // namespace URecebimentosCartao

void TRecebimentosCartao::Initialize() {
    inherited::Initialize();
    ItemClass = TTransacaoCartao::ClassInfo();
}

void TRecebimentosCartao::Clear() {
    inherited::Clear();
    Recalcula();
}

int TRecebimentosCartao::Adiciona(std::unique_ptr<TTransacaoCartao> cartao) {
    const int indice = Add(std::move(cartao));
    Recalcula();
    return indice;
}

// Rebuilds from scratch, so repeated calls do no harm. A card that is neither debit nor credit
// counts in Total only, which may therefore exceed the sum of the other two.
void TRecebimentosCartao::Recalcula() {
    Total = Currency();
    TotalDebito = Currency();
    TotalCredito = Currency();
    for (int i = 0; i < Count(); ++i) {
        const TTransacaoCartao& cartao = *GetItem(i);
        Total += cartao.Valor;
        if (cartao.Tipo == UTransacaoCartao::TipoDebito) {
            TotalDebito += cartao.Valor;
        } else if (cartao.Tipo == UTransacaoCartao::TipoCredito) {
            TotalCredito += cartao.Valor;
        }
    }
}

void TRecebimentosCartao::Grava() {
    ErrorList().Clear();
    // The check comes before the first row is written, so a rejected list saves no form or
    // receivable.
    if (!Validate()) {
        throw EValidationError(ErrorList());
    }
    const TDateTime hoje = SysUtils::Date();
    for (int i = 0; i < Count(); ++i) {
        const TTransacaoCartao& cartao = *GetItem(i);
        RTransacaoCartao registro;
        cartao.ParaRegistro(registro);

        auto forma = TFormaRegistro::Create();
        forma->SetTransacaoCartao(registro);
        forma->Descricao = cartao.GetDescricao();
        forma->IdRegistro = IdRegistro;
        forma->IdPedido = IdPedido;
        forma->Save();
        // The receivable below needs this id, so the form is saved first. The member is
        // overwritten for each card and ends up with the last one's.
        IdRegistroForma = forma->IdRegistroForma;

        std::unique_ptr<TAdquirente> adquirente = TAdquirente::LocalizaPorCNPJ(registro.Adquirente.CNPJ);
        if (!adquirente) {
            adquirente = TAdquirente::Create(registro.Adquirente.Nome, registro.Adquirente.CNPJ);
            // Saved at once because its id is used below as the receivable's IdCliente: the debtor
            // is the acquirer, not the customer who paid.
            adquirente->Save();
        }

        auto conta = TContaReceber::Create();
        conta->Origem = Origem;
        conta->Documento = Documento;
        conta->SetIdTipo(3);
        conta->IdCliente = adquirente->IdAdquirente;
        conta->IdPedido = IdPedido;
        conta->IdRegistro = IdRegistro;
        conta->IdRegistroForma = IdRegistroForma;
        conta->Complemento = Historico;
        conta->Valor = cartao.Valor;
        conta->SetTransacaoCartao(registro);
        std::vector<TContaReceber::RParcelaVencimento> parcelas;
        for (const auto& parcela : URecebimentosCartao::PlanoDeParcelas(registro, hoje)) {
            parcelas.push_back({parcela.Vencimento, parcela.Valor});
        }
        conta->AdicionaParcelas(parcelas);
        conta->Save();
    }
}

void TRecebimentosCartao::SaveToDataSet(TMemDataSet& dataSet) {
    dataSet.EmptyDataSet();
    for (int i = 0; i < Count(); ++i) {
        const TTransacaoCartao& cartao = *GetItem(i);
        std::vector<Variant> valores(size_t(dataSet.FieldCount()));
        // Fills a column by name and skips those the data set lacks, so grids with different
        // columns can share this method.
        auto poe = [&](std::string_view campo, const Variant& valor) {
            const int indice = dataSet.FieldIndex(campo);
            if (indice >= 0) {
                valores[size_t(indice)] = valor;
            }
        };
        poe("BANDEIRA", std::string(NFeBandeiraCartao::Descricao(cartao.Bandeira)));
        poe("FORMAPGTO", std::string(UTransacaoCartao::NomeTipoCartao(cartao.Tipo)));
        poe("PARCELAS", cartao.GetQtdeParcela());
        poe("AUTORIZACAO", cartao.NumeroAutorizacao);
        poe("VALOR", cartao.Valor);
        poe("PREINFORMADO", std::string(cartao.PreInformado ? "S" : "N"));
        poe("TIPOTRANSACAO", int(cartao.FormaCaptura));
        dataSet.AppendRow(valores);
    }
}

void TRecebimentosCartao::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    // Totals are copied instead of recomputed, and only when the source is also a card list.
    if (const auto* outra = dynamic_cast<const TRecebimentosCartao*>(source)) {
        TotalCredito = outra->TotalCredito;
        TotalDebito = outra->TotalDebito;
        Total = outra->Total;
        IdRegistro = outra->IdRegistro;
        IdRegistroForma = outra->IdRegistroForma;
        IdPedido = outra->IdPedido;
        Historico = outra->Historico;
        Origem = outra->Origem;
    }
}

/*
 * Stores the means of payment of a financial record and reads them back, one at a time or as a
 * list with totals per kind. TipoForma decides which extra data a form carries: card details, a
 * due date or a PIX transaction. TipoValor decides which total of the list it adds to. Both the
 * list and the enumerator read through the same query; the list keeps a separate object per row,
 * while the enumerator refills a single one. Saving a form always inserts a row.
 */
#include "domain/finance/UFormaRegistro.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <cstdlib>

namespace UFormaRegistro {

// Indexed by TipoForma, so positions must not move: 1 is "Dinheiro" and 15 is "Pix". Codes at or
// beyond QtdeTiposForma get an empty name from NomeDoTipoForma.
const char* const NomeTipoForma[QtdeTiposForma] = {
    "Indefinido", "Dinheiro", "Cheque", "Cartão", "Crediário", "Crédito", "Vale troco concedido",
    "Vale troco recebido", "Parcelas Abatidas", "Cheque Utilizado", "Convênio", "Sem Financeiro",
    "Conta Financeira", "Ticket", "Conta a Pagar", "Pix", "-", "-"};

std::string NomeDoTipoForma(uint8_t tipoForma) {
    return tipoForma < QtdeTiposForma ? NomeTipoForma[tipoForma] : std::string();
}

}  // namespace UFormaRegistro

using namespace UFormaRegistro;

namespace {

constexpr const char* Gerador = "TRegRegistroForma_Gen";

// The forms of the current company's records, with the PIX transaction a
// PIX form points to; the condition is added by the caller.
constexpr const char* ConsultaFormas =
    "SELECT f.IdRegistro, f.IdRegistroForma, f.TipoForma, f.Descricao, f.TipoValor, f.Valor, f.Vencimento, "
    "f.IdCheque, f.tipo_bandeira, f.cartao_tipo, COALESCE(f.forma_captura, 0) AS forma_captura, f.NSU, "
    "f.numero_autorizacao, f.cnpj_adquirente, Pix.Id AS IdTransacaoPix "
    "FROM TRegRegistro r "
    "JOIN TRegRegistroForma f ON f.Empresa = r.Empresa AND f.IdRegistro = r.IdRegistro "
    "LEFT JOIN TPixTransacao Pix ON Pix.Id = f.IdTransacaoPix "
    "WHERE r.Empresa = :Empresa AND ";

// Completes the condition left open at the end of ConsultaFormas, by order or by record. The
// company is a parameter because Enumera can be asked for one other than the current company.
IQueryPtr AbreFormas(bool porPedido, int empresa, int id) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(std::string(ConsultaFormas) + (porPedido ? "r.IdPedido = :Id" : "r.IdRegistro = :Id"));
    query->ParamByName("Empresa").SetAsInteger(empresa);
    query->ParamByName("Id").SetAsInteger(id);
    OpenQuery(query);
    return query;
}

// The forms of a record, one row at a time in one reused form.
class TFormasEnumerator : public IObjectEnumerator {
public:
    // The enumerator holds the query for as long as it lives, since rows are fetched while the
    // caller walks through them.
    explicit TFormasEnumerator(IQueryPtr query) : FQuery(std::move(query)), FForma(TFormaRegistro::Create()) {}
    bool MoveNext() override {
        // The opened query already stands on its first row, so the first call must not advance or
        // that row would be lost. With two rows the calls return true, true, false; with none the
        // first returns false. Past the end Next is no longer called.
        if (FPrimeiro) {
            FPrimeiro = false;
        } else if (!FQuery->Eof()) {
            FQuery->Next();
        }
        if (FQuery->Eof()) {
            return false;
        }
        FForma->LoadFromDataSet(FQuery->DataSet());
        return true;
    }
    // The same object comes back for each row and the enumerator keeps ownership, so a caller must
    // take what it needs before the next MoveNext.
    TPersistent* GetCurrent() override { return FForma.get(); }
    void Reset() override {}

private:
    IQueryPtr FQuery;
    std::unique_ptr<TFormaRegistro> FForma;
    bool FPrimeiro = true;
};

}  // namespace

// ---------------------------------------------------------------------------
// TFormaRegistro

TFormaRegistro::~TFormaRegistro() = default;

// Gives the form an empty transaction from the start; the loading methods and the const
// TransacaoPix use the pointer without testing it.
void TFormaRegistro::Initialize() { FTransacaoPix = TTransacaoPix::Create(); }

std::unique_ptr<TFormaRegistro> TFormaRegistro::CreateDataSet(TMemDataSet& dataSet) {
    auto forma = Create();
    forma->IdRegistro = dataSet.FieldByName("IdRegistro").AsInteger();
    forma->IdRegistroForma = dataSet.FieldByName("IdRegistroForma").AsInteger();
    forma->TipoForma = uint8_t(dataSet.FieldByName("TipoForma").AsInteger());
    forma->Descricao = dataSet.FieldByName("Descricao").AsString();
    forma->TipoValor = uint8_t(dataSet.FieldByName("TipoValor").AsInteger());
    forma->Valor = dataSet.FieldByName("Valor").AsCurrency();
    // The common fields come first because CarregaCartao copies the form's Valor into the card
    // transaction.
    forma->IdCheque = dataSet.FieldByName("IdCheque").AsInteger();
    if (forma->TipoForma == tfCartao) {
        forma->CarregaCartao(dataSet);
    } else if (forma->TipoForma == tfPix) {
        const std::string id = dataSet.FieldByName("IdTransacaoPix").AsString();
        // A PIX form may have no linked transaction, as the query uses a left join; the empty one
        // made by Initialize then stays.
        if (!id.empty()) {
            forma->FTransacaoPix->Carrega(id);
        }
    }
    forma->MarkLoaded();
    return forma;
}

// Needs TipoForma already checked and Valor already loaded: the card amount has no column of its
// own and is taken from the form.
void TFormaRegistro::CarregaCartao(TMemDataSet& dataSet) {
    TransacaoCartao.Bandeira = uint8_t(dataSet.FieldByName("tipo_bandeira").AsInteger());
    TransacaoCartao.Tipo = uint8_t(dataSet.FieldByName("cartao_tipo").AsInteger());
    TransacaoCartao.FormaCaptura = uint8_t(dataSet.FieldByName("forma_captura").AsInteger());
    TransacaoCartao.NSU = dataSet.FieldByName("NSU").AsString();
    TransacaoCartao.NumeroAutorizacao = dataSet.FieldByName("numero_autorizacao").AsString();
    TransacaoCartao.Adquirente.CNPJ = dataSet.FieldByName("cnpj_adquirente").AsString();
    TransacaoCartao.Valor = Valor.ToDouble();
}

// Refills an existing form, which is how the enumerator uses it. Card data, due date and PIX
// transaction are read just for a row of their own kind, so check TipoForma before using them.
void TFormaRegistro::LoadFromDataSet(TMemDataSet& dataSet) {
    TipoForma = uint8_t(dataSet.FieldByName("TipoForma").AsInteger());
    TipoValor = uint8_t(dataSet.FieldByName("TipoValor").AsInteger());
    Valor = dataSet.FieldByName("Valor").AsCurrency();
    Descricao = dataSet.FieldByName("Descricao").AsString();
    IdCheque = dataSet.FieldByName("IdCheque").AsInteger();
    if (TipoForma == tfCartao) {
        CarregaCartao(dataSet);
    } else if (TipoForma == tfCrediario) {
        Vencimento = dataSet.FieldByName("Vencimento").AsDateTime();
    } else if (TipoForma == tfPix) {
        const std::string id = dataSet.FieldByName("IdTransacaoPix").AsString();
        if (!id.empty()) {
            FTransacaoPix->Carrega(id);
        }
    }
    MarkLoaded();
}

bool TFormaRegistro::Save() {
    // A fresh id is drawn on each call, replacing the one held, so saving a loaded form adds a
    // second row rather than changing the first.
    IdRegistroForma = GenIdAutoCreate(Gerador);
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TRegRegistroForma");
    b.AddField("Empresa", CodigoEmpresaAtual());
    b.AddField("IdRegistroForma", IdRegistroForma);
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("Valor", Valor);
    b.AddField("Descricao", Descricao);
    b.AddField("TipoForma", int(TipoForma));
    b.AddField("TipoValor", int(TipoValor));
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdCheque", IdCheque);
    b.AddField("IdParcela", IdParcela);
    b.AddField("Vencimento", Vencimento);
    // Extra columns enter the insert just for the kind they belong to. The number of instalments
    // comes from the card transaction for a card and from the form itself for tfCrediario.
    switch (TipoForma) {
        case tfCartao:
            b.AddField("tipo_bandeira", int(TransacaoCartao.Bandeira));
            b.AddField("cartao_tipo", int(TransacaoCartao.Tipo));
            b.AddField("forma_captura", int(TransacaoCartao.FormaCaptura));
            b.AddField("NSU", TransacaoCartao.NSU);
            b.AddField("numero_autorizacao", TransacaoCartao.NumeroAutorizacao);
            // Punctuation is removed before storing, so 12.345-6 is written as 123456.
            b.AddField("cnpj_adquirente", DigitsOnly(TransacaoCartao.Adquirente.CNPJ));
            b.AddField("QtdeParcela", TransacaoCartao.QtdeParcela);
            break;
        case tfCrediario:
            b.AddField("QtdeParcela", QtdeParcela);
            break;
        case tfPix:
            b.AddField("IdTransacaoPix", FTransacaoPix->Id);
            break;
        default:
            break;
    }
    b.Execute();
    return true;
}

// Kind, value kind and amount are set together from the transaction, so a form cannot be marked as
// a card while keeping an earlier amount.
void TFormaRegistro::SetTransacaoCartao(const RTransacaoCartao& transacao) {
    TipoForma = tfCartao;
    TipoValor = tvCartao;
    TransacaoCartao = transacao;
    Valor = Currency(transacao.Valor);
}

void TFormaRegistro::SetTransacaoPix(const TTransacaoPix& transacao) {
    if (!FTransacaoPix) {
        FTransacaoPix = TTransacaoPix::Create();
    }
    // Assign has to run before Valor is set, because the amount is read from the form's own
    // transaction and not from the argument.
    FTransacaoPix->Assign(transacao);
    TipoForma = tfPix;
    TipoValor = tvPix;
    Valor = FTransacaoPix->Valor;
}

TTransacaoPix& TFormaRegistro::TransacaoPix() {
    if (!FTransacaoPix) {
        FTransacaoPix = TTransacaoPix::Create();
    }
    return *FTransacaoPix;
}

// Being const, it cannot create the transaction as the other overload does, so it relies on
// Initialize having run.
const TTransacaoPix& TFormaRegistro::TransacaoPix() const { return *FTransacaoPix; }

// ---------------------------------------------------------------------------
// TFormasRegistro

void TFormasRegistro::Carrega(int idRegistro) {
    IdRegistro = idRegistro;
    // Rows are added to what the list already holds, and the totals keep growing; use a new list
    // for a separate record.
    AdicionaDaConsulta(false, idRegistro);
}

std::unique_ptr<TFormasRegistro> TFormasRegistro::CarregaDoPedido(int idPedido) {
    auto formas = std::make_unique<TFormasRegistro>();
    // The list's own IdRegistro is not filled here, and Grava gives that value to each form it
    // saves.
    formas->AdicionaDaConsulta(true, idPedido);
    return formas;
}

IObjectEnumeratorPtr TFormasRegistro::Enumera(int empresa, int idRegistro) {
    return std::make_shared<TFormasEnumerator>(AbreFormas(false, empresa, idRegistro));
}

void TFormasRegistro::AdicionaDaConsulta(bool porPedido, int id) {
    IQueryPtr query = AbreFormas(porPedido, CodigoEmpresaAtual(), id);
    for (; !query->Eof(); query->Next()) {
        Adiciona(TFormaRegistro::CreateDataSet(query->DataSet()));
    }
}

// Takes ownership of the form and adds its amount to at most one total. Amounts are signed: cash
// of 50.00 followed by cash of -5.00 leaves TotalDinheiro at 45.00.
void TFormasRegistro::Adiciona(std::unique_ptr<TFormaRegistro> forma) {
    const Currency valor = forma->Valor;
    Currency* total = nullptr;
    switch (forma->TipoValor) {
        case tvDinheiro:
            total = &TotalDinheiro;
            break;
        case tvChequeAVista:
        case tvChequeAPrazo:
        case tvCheque:
            total = &TotalCheque;
            break;
        case tvConvenio:
            total = &TotalConvenio;
            break;
        case tvCrediario:
        // Credit used by the client is counted together with instalment sales.
        case tvCreditoUtilizado:
            total = &TotalCrediario;
            break;
        case tvCartao:
            // A card that is neither credit nor debit adds to no total.
            if (forma->TransacaoCartao.Tipo == UTransacaoCartao::TipoCredito) {
                total = &TotalCartaoCredito;
            } else if (forma->TransacaoCartao.Tipo == UTransacaoCartao::TipoDebito) {
                total = &TotalCartaoDebito;
            }
            break;
        case tvPix:
            total = &TotalPix;
            break;
        case tvContaFinanceira:
            // A financial-account value counts as PIX when the form itself is PIX; otherwise it
            // has no total here.
            if (forma->TipoForma == tfPix) {
                total = &TotalPix;
            }
            break;
        case tvTicket:
            total = &TotalTicket;
            break;
        case tvValeTroco:
            total = &TotalValeTroco;
            break;
        default:
            break;
    }
    if (total) {
        *total += valor;
    }
    // A form without a total is still kept, so Grava and GetForma reach it.
    FFormas.push_back(std::move(forma));
}

void TFormasRegistro::Grava() {
    for (auto& forma : FFormas) {
        // The list's record id replaces the one in each form, so IdRegistro must be set before
        // this runs.
        forma->IdRegistro = IdRegistro;
        forma->Save();
    }
}

// An index outside the list raises std::out_of_range, and so does a negative one, which becomes a
// huge size_t. The list still owns the form.
TFormaRegistro& TFormasRegistro::GetForma(int index) const { return *FFormas.at(size_t(index)); }

Currency TFormasRegistro::GetValorTroco() const {
    // Change is held as a negative form. The search starts at the end and stops at the first one
    // found: 100.00 followed by -20.00 returns 20.00. Earlier negative forms are not added, and a
    // list without any returns zero.
    for (auto it = FFormas.rbegin(); it != FFormas.rend(); ++it) {
        if ((*it)->Valor < Currency()) {
            return -(*it)->Valor;
        }
    }
    return {};
}

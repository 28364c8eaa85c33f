/*
 * Builds, describes, checks and converts card transactions, which other records carry as plain
 * values. The factories fill a transaction from loose values, a receipt row, a stored record or
 * another transaction, and ParaRegistro turns it back into the stored form. Kinds, capture modes
 * and states are small codes that index the name tables here, and kinds also travel as letters.
 * Codes outside a table are tolerated throughout and yield an empty name or the undefined kind.
 */
#include "domain/finance/UTransacaoCartao.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <array>

namespace UTransacaoCartao {

namespace {

// The position in each table is the stored code, so entries may be added at the end but not
// reordered. Here 0 is "Débito" and 5 is "Indefinido".
constexpr std::array<std::string_view, 6> NomesTipo{"Débito", "Crédito", "Voucher", "Frota", "Private Label",
                                                    "Indefinido"};
// Same order as NomesTipo: kind 2 gives 'V'. TipoCartaoDeLetra is the inverse and has to be kept
// in step; the '-' of kind 5 reaches its default branch and comes back as 5.
constexpr std::string_view LetrasTipo = "DCVFP-";
constexpr std::array<std::string_view, 4> NomesCaptura{"Indefinido", "POS sem integração", "Pinpad (TEF)",
                                                       "POS com integração"};
constexpr std::array<std::string_view, 4> NomesSituacao{"Pendente", "Autorizada", "Confirmada", "Cancelada"};

template <size_t N>
std::string_view nomeDe(const std::array<std::string_view, N>& nomes, uint8_t codigo) {
    // The bound check lets codes straight from the database in: with four names, code 3 gives the
    // last and code 4 an empty text.
    return codigo < N ? nomes[codigo] : std::string_view();
}

}  // namespace

std::string_view NomeTipoCartao(uint8_t tipo) { return nomeDe(NomesTipo, tipo); }

char LetraTipoCartao(uint8_t tipo) { return tipo < LetrasTipo.size() ? LetrasTipo[tipo] : '-'; }

std::string_view NomeFormaCaptura(uint8_t forma) { return nomeDe(NomesCaptura, forma); }

std::string_view NomeSituacao(uint8_t situacao) { return nomeDe(NomesSituacao, situacao); }

}  // namespace UTransacaoCartao

uint8_t TipoCartaoDeLetra(std::string_view texto) {
    if (texto.empty()) {
        return UTransacaoCartao::TipoIndefinido;
    }
    // Just the first character counts, so "CREDITO" and "C" both give the credit kind.
    switch (texto.front()) {
        case 'C':
            return UTransacaoCartao::TipoCredito;
        case 'D':
            return UTransacaoCartao::TipoDebito;
        case 'F':
            return UTransacaoCartao::TipoFrota;
        case 'P':
            return UTransacaoCartao::TipoPrivateLabel;
        case 'V':
            return UTransacaoCartao::TipoVoucher;
        default:
            return UTransacaoCartao::TipoIndefinido;
    }
}

namespace {

// A brand code as stored; the byte is kept as it is, and a code that names
// no brand is simply left without a name.
TpcnBandeiraCartao bandeiraDe(int codigo) { return TpcnBandeiraCartao(uint8_t(codigo)); }

}  // namespace

std::unique_ptr<TTransacaoCartao> TTransacaoCartao::Create(uint8_t tipo, TpcnBandeiraCartao bandeira, double valor,
                                                           const RAdquirente& adquirente) {
    auto transacao = Create();
    transacao->Tipo = tipo;
    transacao->Bandeira = bandeira;
    // Fields without an argument here, such as the instalment count and the date, keep the
    // defaults from Initialize.
    transacao->Adquirente = adquirente;
    transacao->Valor = Currency(valor);
    return transacao;
}

std::unique_ptr<TTransacaoCartao> TTransacaoCartao::CreateValor(uint8_t formaCaptura, double valor) {
    auto transacao = Create(UTransacaoCartao::TipoIndefinido, bcOutros, valor, RAdquirente{});
    transacao->FormaCaptura = formaCaptura;
    return transacao;
}

std::unique_ptr<TTransacaoCartao> TTransacaoCartao::CreateCopia(const TTransacaoCartao& origem) {
    auto transacao = Create();
    transacao->Assign(origem);
    return transacao;
}

std::unique_ptr<TTransacaoCartao> TTransacaoCartao::CreateDataSet(TMemDataSet& linha) {
    auto transacao = Create();
    transacao->Bandeira = bandeiraDe(linha.FieldByName("cartao_bandeira").AsInteger());
    // The row holds the kind as a letter, whereas RTransacaoCartao holds it as a number.
    transacao->Tipo = TipoCartaoDeLetra(linha.FieldByName("cartao_tipo").AsString());
    transacao->FormaCaptura = 1;
    transacao->Valor = linha.FieldByName("Valor").AsCurrency();
    transacao->NSU = VarToStr(FieldValueDef(linha, "NSU", Variant(std::string())));
    transacao->NumeroAutorizacao = VarToStr(FieldValueDef(linha, "NumeroAutorizacao", Variant(std::string())));
    // Goes through the setter, so a count of 0 in the row becomes 1.
    transacao->SetQtdeParcela(linha.FieldByName("QtdeParcela").AsInteger());
    transacao->PreInformado = true;
    return transacao;
}

std::unique_ptr<TTransacaoCartao> TTransacaoCartao::CreateRegistro(const RTransacaoCartao& registro) {
    auto transacao = Create(registro.Tipo, bandeiraDe(registro.Bandeira), registro.Valor, registro.Adquirente);
    transacao->FormaCaptura = registro.FormaCaptura;
    transacao->NSU = registro.NSU;
    transacao->NumeroAutorizacao = registro.NumeroAutorizacao;
    // Sets the field directly, past the minimum of 1 in SetQtdeParcela, so a record stored with 0
    // instalments gives 0 back when written again.
    transacao->FQtdeParcela = registro.QtdeParcela;
    return transacao;
}

void TTransacaoCartao::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TTransacaoCartao*>(&dest);
    // The base copy serves just for a destination that is not a card transaction. Between two card
    // transactions the list below is the whole copy, so a new field has to be added here too.
    if (outra == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    outra->Tipo = Tipo;
    outra->Bandeira = Bandeira;
    outra->FormaCaptura = FormaCaptura;
    outra->NSU = NSU;
    outra->NumeroAutorizacao = NumeroAutorizacao;
    outra->Valor = Valor;
    outra->FQtdeParcela = FQtdeParcela;
    outra->Data = Data;
    outra->Situacao = Situacao;
    outra->PreInformado = PreInformado;
    outra->Adquirente = Adquirente;
}

// NSU, authorisation number, amount and acquirer are not reset, so calling this on a used
// transaction does not blank it.
void TTransacaoCartao::Initialize() {
    Tipo = UTransacaoCartao::TipoIndefinido;
    Bandeira = bcOutros;
    FormaCaptura = 0;
    FQtdeParcela = 1;
    Data = SysUtils::Now();
    Situacao = 0;
    PreInformado = false;
}

void TTransacaoCartao::LoadFromDataSet(TMemDataSet& linha) {
    FormaCaptura = uint8_t(linha.FieldByName("forma_captura").AsInteger());
    Tipo = TipoCartaoDeLetra(linha.FieldByName("cartao_tipo").AsString());
    Bandeira = bandeiraDe(linha.FieldByName("cartao_bandeira").AsInteger());
    NSU = linha.FieldByName("nsu").AsString();
    NumeroAutorizacao = linha.FieldByName("numero_autorizacao").AsString();
    Valor = linha.FieldByName("valor").AsCurrency();
    SetQtdeParcela(linha.FieldByName("qtde_parcela").AsInteger());
    Data = linha.FieldByName("data").AsDateTime();
    // The row brings the acquirer's name and CNPJ but no IdAdquirente, which keeps its earlier
    // value.
    Adquirente.Nome = linha.FieldByName("adquirente_nome").AsString();
    Adquirente.CNPJ = linha.FieldByName("adquirente_cnpj").AsString();
    MarkLoaded();
}

bool TTransacaoCartao::Validate() {
    TErrorList& erros = ErrorList();
    // Messages of an earlier check are dropped first; after that both rules are tested, so one
    // call can report two errors.
    erros.Clear();
    if (Valor <= Currency(0)) {
        erros.Add("Valor inválido para a transação com cartão!");
    }
    if (Adquirente.CNPJ.empty()) {
        erros.Add("Não foi definido a Adquirente para o cartão!");
    }
    return erros.Count() == 0;
}

bool TTransacaoCartao::Equals(const TActiveRecord* other) const {
    auto* outra = dynamic_cast<const TTransacaoCartao*>(other);
    // Amount, date and authorisation number play no part in the comparison.
    return outra != nullptr && outra->NSU == NSU && outra->Adquirente.CNPJ == Adquirente.CNPJ;
}

void TTransacaoCartao::SetQtdeParcela(int32_t qtde) { FQtdeParcela = qtde < 1 ? 1 : qtde; }

std::string TTransacaoCartao::tipoEBandeira() const {
    std::string texto = "Cartão";
    std::string_view tipo = UTransacaoCartao::NomeTipoCartao(Tipo);
    // An undefined kind and a code without a name both leave the kind out, so neither "de
    // Indefinido" nor a dangling "de" appears.
    if (Tipo != UTransacaoCartao::TipoIndefinido && !tipo.empty()) {
        texto += " de ";
        texto += tipo;
    }
    std::string_view bandeira = NFeBandeiraCartao::Descricao(Bandeira);
    if (Bandeira != bcOutros && !bandeira.empty()) {
        texto += " ";
        texto += bandeira;
    }
    return texto;
}

std::string TTransacaoCartao::GetDescricao() const {
    std::string texto = tipoEBandeira();
    // Kind 1, no brand and 3 instalments give "Cartão de Crédito em 3x"; a count of 1 or 0 adds
    // nothing.
    if (FQtdeParcela > 1) {
        texto += " em " + std::to_string(FQtdeParcela) + "x";
    }
    return texto;
}

std::string TTransacaoCartao::ToString() const {
    std::string texto = tipoEBandeira();
    // An amount not yet filled in is left out, so a debit card with value 0 reads just "Cartão de
    // Débito".
    if (Valor > Currency(0)) {
        texto += " R$ " + SysUtils::FormatFloat("#,##0.00", Valor.ToDouble());
    }
    return texto;
}

// The record has no place for Data, Situacao or PreInformado, so a transaction rebuilt by
// CreateRegistro has the defaults for these. Fields of the record are overwritten one by one, and
// Bandeira is narrowed to its byte.
void TTransacaoCartao::ParaRegistro(RTransacaoCartao& registro) const {
    registro.NSU = NSU;
    registro.NumeroAutorizacao = NumeroAutorizacao;
    registro.QtdeParcela = FQtdeParcela;
    registro.Valor = Valor.ToDouble();
    registro.FormaCaptura = FormaCaptura;
    registro.Tipo = Tipo;
    registro.Bandeira = uint8_t(Bandeira);
    registro.Adquirente = Adquirente;
}

/*
 * Keeps the bank-collection settings of one company and document type and turns them into a
 * configured boleto component. Load finds the row by the receiving account and passes it to
 * LoadFromDataSet, which also accepts rows of other queries and then loads the account itself.
 * Initialize has to come first: it sets the company that the queries filter on and creates the
 * account object that Conta() dereferences. ConfigurarBoleto then combines three sources: these
 * settings, the account with its holder, and the current company's address. ProximoNossoNumero
 * works apart from that path and lets the database do the counting.
 */
#include "domain/finance/UCobrancaBancaria.h"

#include "domain/finance/UContaFinanceira.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace UCobrancaBancaria {

// No text is refused: an empty or unexpected value reads as CNAB 400, which is also the default of
// LayoutArqRemessa.
TLayoutRemessa LayoutDoTexto(const std::string& texto) {
    return SysUtils::Trim(texto) == "240" ? TLayoutRemessa::CNAB240 : TLayoutRemessa::CNAB400;
}

// Inverse of LayoutDoTexto, used when the row is written; a stored " 240 " therefore goes back as
// "240".
std::string TextoDoLayout(TLayoutRemessa layout) { return layout == TLayoutRemessa::CNAB240 ? "240" : "400"; }

}  // namespace UCobrancaBancaria

namespace {

// Applied when BoletoLayout is read, so "Fatura" becomes "F". An empty text stays empty, since
// taking a substring from position 0 is valid even then.
std::string primeiraLetra(const std::string& texto) { return texto.substr(0, 1); }

// The integer of a column the row may lack; none when it does.
bool leInteiro(TMemDataSet& dataSet, std::string_view nome, int32_t& valor) {
    // The column is looked up with FindField because its absence is expected here. When it is
    // missing, valor is left untouched, and LoadFromDataSet relies on that to keep a value it
    // already has.
    TField* campo = dataSet.FindField(nome);
    if (campo == nullptr) {
        return false;
    }
    valor = campo->AsInteger();
    return true;
}

}  // namespace

// The list is built once, on first use, and shared by all instances. Saving matches on company and
// document type, so the account is an ordinary column of the row and not part of its key. The
// three fee columns live in the nested Tarifa, and the layout columns go through the converters
// above.
const TRecordSchema<TCobrancaBancaria>& TCobrancaBancaria::Schema() {
    using T = TCobrancaBancaria;
    // In the order the row is written.
    static const TRecordSchema<T> schema{
        "TCtaContaCobranca",
        {Col("Empresa", &T::Empresa, Key),
         // The account is read in LoadFromDataSet: a boleto's row names it
         // IdContaFinanceira.
         ColFn<T>("IdConta", [](T& c) { return c.Conta().IdConta; }),
         Col("IdTipoDocumento", &T::IdTipoDocumento, Key | Optional),
         Col("BoletoDirArqRetorno", &T::BoletoDirArqRetorno),
         Col("LancarFinanceiro", &T::LancarFinanceiro),
         Col("LancarAgrupando", &T::LancarAgrupando),
         Col("LancarTarifas", &T::LancarTarifas),
         Col("IdOperacaoLiquidacao", &T::IdOperacaoLiquidacao),
         Col("DiasParaLancarCredito", &T::DiasParaLancarCredito),
         Col("DiasParaLancarTarifa", &T::DiasParaLancarTarifa),
         Col("CodOperacaoNoBanco", &T::CodOperacaoNoBanco),
         Col("CodOperacaoOutros", &T::CodOperacaoOutros),
         Col("IdOperacaoTarifas", &T::Tarifa, &TTarifa::IdOperacao),
         Col("IdTipoDespesaTarifas", &T::Tarifa, &TTarifa::IdTipoDespesa),
         Col("IdFornecedorTarifas", &T::Tarifa, &TTarifa::IdFornecedor),
         Col("BoletoCedenteCodigoCedente", &T::BoletoCedenteCodigoCedente),
         Col("BoletoCedenteConvenio", &T::BoletoCedenteConvenio),
         Col("BoletoCedenteModalidade", &T::BoletoCedenteModalidade),
         Col("Carteira", &T::Carteira),
         Col("VariacaoCarteira", &T::VariacaoCarteira),
         Col("BoletoLayout", &T::BoletoLayout, Same, primeiraLetra),
         Col("BoletoAceite", &T::BoletoAceite),
         Col("BoletoEspecie", &T::BoletoEspecie),
         Col("BoletoHibrido", &T::BoletoHibrido),
         Col("Mensagem", &T::Mensagem),
         Col("ComprovanteEntrega", &T::ComprovanteEntrega),
         Col("ObsOsBoletoDetalhado", &T::ObsOsBoletoDetalhado),
         Col("BoletoNossoNumero", &T::BoletoNossoNumero),
         Col("BoletoDiasCarenciaJuros", &T::BoletoDiasCarenciaJuros),
         Col("BoletoDiasCarenciaMulta", &T::BoletoDiasCarenciaMulta),
         Col("LocalPagamento", &T::LocalPagamento),
         Col("BoletoNumeroNota", &T::BoletoNumeroNota),
         Col("BoletoMargemSuperior", &T::BoletoMargemSuperior),
         Col("BoletoMargemEsquerda", &T::BoletoMargemEsquerda),
         Col("BoletoDirArqRemessa", &T::BoletoDirArqRemessa),
         Col("LayoutArqRemessa", &T::LayoutArqRemessa, UCobrancaBancaria::TextoDoLayout,
             UCobrancaBancaria::LayoutDoTexto),
         Col("LayoutArqRemessaVersao", &T::LayoutArqRemessaVersao),
         Col("SequencialArqRemessa", &T::SequencialArqRemessa),
         Col("TipoDesconto", &T::TipoDesconto),
         Col("DescontoAntecipacao", &T::DescontoAntecipacao),
         Col("DiasDescontoAntecipacao", &T::DiasDescontoAntecipacao),
         Col("PercentualMulta", &T::PercentualMulta),
         Col("PercentualJuros", &T::PercentualJuros),
         Col("DiasCarenciaVcto", &T::DiasCarenciaVcto),
         Col("ProtestoDias", &T::ProtestoDias),
         Col("PermiteEditarInstrucoes", &T::PermiteEditarInstrucoes)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "Empresa, IdTipoDocumento", .Deletes = false}};
    return schema;
}

TCobrancaBancaria::~TCobrancaBancaria() = default;

// Creates the account that Conta() dereferences without a check, so nothing may touch Conta()
// earlier. Empresa is set here because Load and ProximoNossoNumero use it as a filter.
void TCobrancaBancaria::Initialize() {
    Empresa = CodigoEmpresaAtual();
    FConta = TContaFinanceira::Create();
}

void TCobrancaBancaria::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The account is an object each record owns, so its content is copied and the pointer is never
    // shared. A destination of another type gets no account.
    if (auto* other = dynamic_cast<TCobrancaBancaria*>(&dest)) {
        other->Conta().Assign(Conta());
    }
}

void TCobrancaBancaria::Load(int idConta) {
    // Calls TActiveRecord::Load directly instead of the inherited one: the id is an account
    // number, not this table's key, so the row is found by the query below.
    TActiveRecord::Load(idConta);
    // Asking again for the account already held costs no query, and so does not pick up changes
    // made to the row in the meantime.
    if (idConta == Conta().IdConta) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCtaContaCobranca WHERE Empresa = :Empresa AND IdConta = :IdConta");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdConta").SetAsInteger(idConta);
    // The query is released on both ways out, before the exception as well as after the fields
    // have been read.
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format(
            "Dados de Cobrança Bancária não foi encontrado para código de conta (%d)", {idConta}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TCobrancaBancaria::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Runs after the inherited load, so IdTipo, when the row has it, replaces what was read from
    // IdTipoDocumento; otherwise that value stands.
    leInteiro(dataSet, "IdTipo", IdTipoDocumento);
    int32_t idConta = 0;
    // IdContaFinanceira takes precedence and IdConta is only the fallback: a row with
    // IdContaFinanceira 7 and IdConta 3 loads account 7. The order matters because in a joined row
    // a plain IdConta need not be the receiving account.
    if (!leInteiro(dataSet, "IdContaFinanceira", idConta)) {
        leInteiro(dataSet, "IdConta", idConta);
    }
    if (idConta > 0) {
        Conta().Load(idConta);
    }
}

bool TCobrancaBancaria::Validate() {
    ErrorList().Clear();
    return true;
}

// Increment and read happen in a single statement, so two programs issuing boletos at once cannot
// both read the same old number. A stored 41 gives 42, and a null counts as 0 and gives 1. The
// field in memory is brought up to the number returned.
int32_t TCobrancaBancaria::ProximoNossoNumero() {
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "UPDATE TCtaContaCobranca SET BoletoNossoNumero = COALESCE(BoletoNossoNumero, 0) + 1 "
        "WHERE Empresa = :Empresa AND IdTipoDocumento = :IdTipoDocumento RETURNING BoletoNossoNumero");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdTipoDocumento").SetAsInteger(IdTipoDocumento);
    // No result, or a result without a number, means that no settings row was updated; the count
    // then goes on from memory alone.
    if (OpenDataSet(query) && !query.FieldByName("BoletoNossoNumero").IsNull()) {
        BoletoNossoNumero = query.FieldByName("BoletoNossoNumero").AsInteger();
    } else {
        ++BoletoNossoNumero;
    }
    ReleaseQuery();
    return BoletoNossoNumero;
}

int32_t TCobrancaBancaria::DiasCarencia() const {
    // With 5 days for the due date, 0 for interest and 2 for the fine, the result is 5.
    return std::max({DiasCarenciaVcto, BoletoDiasCarenciaJuros, BoletoDiasCarenciaMulta});
}

TACBrTipoCobranca TCobrancaBancaria::TipoCobrancaDoBanco(const std::string& numero) {
    TACBrBoleto componente;
    try {
        // A blank or non-numeric text is looked up as 0. Only the component's unknown-bank
        // exception is turned into the default; other errors reach the caller.
        return componente.TipoCobrancaDoNumero(SysUtils::StrToIntDef(SysUtils::Trim(numero), 0));
    } catch (const EACBrBancoDesconhecido&) {
        return TACBrTipoCobranca::cobBancoDoBrasil;
    }
}

TACBrTipoCobranca TCobrancaBancaria::TipoCobranca() const { return TipoCobrancaDoBanco(Conta().Banco); }

TChavePixCedente TCobrancaBancaria::ChavePixCedente() const {
    TChavePixCedente pix;
    // The kind is worked out from the key itself, so the two cannot disagree. Without the hybrid
    // flag the account's providers are not consulted.
    if (BoletoHibrido) {
        pix.Chave = Conta().GetChavePix();
        pix.Tipo = TipoChavePix(pix.Chave);
    }
    return pix;
}

// The boleto's key kinds are the PIX manager's, in the same order.
static_assert(static_cast<int>(TACBrTipoChavePIX::tchAleatoria) == UGerenciadorPix::tchAleatoria &&
              static_cast<int>(TACBrTipoChavePIX::tchEmail) == UGerenciadorPix::tchEmail);

// Only assigns fields and loads nothing, so the settings and their account must be loaded
// beforehand.
void TCobrancaBancaria::ConfigurarBoleto(TACBrBoleto& boleto) const {
    const TContaFinanceira& conta = Conta();
    boleto.DirArqRemessa = BoletoDirArqRemessa;
    boleto.LayoutRemessa =
        LayoutArqRemessa == TLayoutRemessa::CNAB240 ? TACBrLayoutRemessa::c240 : TACBrLayoutRemessa::c400;

    TACBrTipoCobranca tipo = TipoCobranca();
    boleto.Banco.TipoCobranca = tipo;
    boleto.Banco.Nome = conta.Descricao;
    // Parsed the same way as in TipoCobrancaDoBanco, so the kind and the number come from the same
    // reading of the account's text.
    boleto.Banco.Numero = SysUtils::StrToIntDef(SysUtils::Trim(conta.Banco), 0);
    boleto.Banco.LayoutVersaoLote = LayoutArqRemessaVersao;

    TACBrCedente& cedente = boleto.Cedente;
    cedente.Nome = conta.Titular.Nome;
    cedente.TipoInscricao =
        conta.Titular.EhPessoaFisica() ? TACBrPessoaCedente::pFisica : TACBrPessoaCedente::pJuridica;
    cedente.CNPJCPF = conta.Titular.GetCPFCNPJFormatado();
    cedente.Agencia = conta.Agencia;
    cedente.AgenciaDigito = conta.AgenciaDigito;
    cedente.Conta = conta.Conta;
    cedente.ContaDigito = conta.ContaDigito;
    cedente.CodigoCedente = BoletoCedenteCodigoCedente;
    cedente.Convenio = BoletoCedenteConvenio;
    cedente.Modalidade = VariacaoCarteira;
    cedente.TipoDocumento = 1;
    if (tipo == TACBrTipoCobranca::cobSantander) {
        // Santander's transmission code is joined from the branch, its digit, a fixed "000" and
        // the beneficiary code: branch 1234, digit 5 and code 6789012 give "123450006789012". The
        // parts are not padded, so their stored lengths decide the length of the result.
        cedente.CodigoTransmissao = conta.Agencia + conta.AgenciaDigito + "000" + BoletoCedenteCodigoCedente;
        cedente.CaracTitulo = TACBrCaracTitulo::tcVinculada;
        cedente.TipoCarteira =
            BoletoCedenteModalidade == 1 ? TACBrTipoCarteira::tctRegistrada : TACBrTipoCarteira::tctSimples;
    }

    if (BoletoHibrido) {
        const TChavePixCedente pix = ChavePixCedente();
        cedente.PIX.Chave = pix.Chave;
        // The cast carries the number over unchanged, which holds only while both enumerations
        // keep the same order. The assertion above compares two of the kinds, so a new kind has to
        // be placed equally in both.
        cedente.PIX.TipoChavePIX = static_cast<TACBrTipoChavePIX>(pix.Tipo);
    }

    // Without a current company or an address, the beneficiary's address fields keep whatever the
    // component had.
    IEndereco* endereco = EmpresaAtual ? EmpresaAtual->GetEndereco() : nullptr;
    if (endereco != nullptr) {
        cedente.Logradouro = endereco->GetEndereco();
        cedente.NumeroRes = endereco->GetNumero();
        cedente.Bairro = endereco->GetBairro();
        // A full TEndereco gives its city directly; any other implementation is asked through the
        // interface, which may have no city, and the name is then left alone.
        if (auto* completo = dynamic_cast<TEndereco*>(endereco)) {
            cedente.Cidade = completo->GetCidade().GetNome();
        } else if (ICidade* cidade = endereco->GetCidadeIntf()) {
            cedente.Cidade = cidade->GetNome();
        }
        cedente.UF = endereco->GetUF();
        cedente.CEP = FormatCEP(endereco->GetCEP());
        cedente.Telefone = FormatPhone(endereco->GetTelefone());
    }
    boleto.ImprimirMensagemPadrao = false;
}

/*
 * Issues, stores and cancels boletos for receivable instalments. GeraBoleto is the main path: it
 * loads the instalment and the document type, has Create derive discount, amount and payer, lets
 * PreencheTitulo hand them to the bank component, takes the built numbers back and saves. Save
 * writes the row first, because the steps after it need the new IdBoleto. Cancela uses the
 * occurrence rows to tell whether a cancellation must be queued for a remittance. Load and
 * LocalizaDaParcela rebuild a boleto from its row, and GetParcela fetches the instalment when it
 * is needed.
 */
#include "domain/finance/UBoleto.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UCobrancaBancaria.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UNotaFiscal.h"
#include "domain/finance/URemessaBancaria.h"
#include "domain/finance/UTipoDocumento.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"

#include <array>
#include <cmath>

namespace UBoleto {

namespace {
// In these arrays the index is the code, so the order of entries must not change: origin 1 is
// "IBA" here and "Internet Banking" in the next array.
constexpr std::array<const char*, 3> TextosOrigem{"NOR", "IBA", "AJU"};
constexpr std::array<const char*, 3> NomesOrigem{"Sistema", "Internet Banking", "Importacao"};
constexpr std::array<const char*, 10> NomesSituacao{
    "Remessa Pendente",      "Cancelado",           "Registrado",      "Liquidado Manualmente",
    "Liquidado Via Retorno", "Protestado",          "Recebimento Antecipado", "Remessa Gerada",
    "Cancelado pelo banco",  "Recusado pelo banco"};
constexpr std::array<const char*, 3> NomesFormaEntrega{"Pessoalmente", "E-mail", "Whatsapp"};
}  // namespace

// A code past the end of the table is written as "NOR", the mirror of OrigemDeTexto, which falls
// back to OrigemSistema.
std::string TextoDeOrigem(uint8_t origem) { return TextosOrigem[origem < TextosOrigem.size() ? origem : 0]; }

// The comparison is exact, so blanks or lower case make the text unknown; LoadFromDataSet trims
// the column before calling.
uint8_t OrigemDeTexto(std::string_view texto) {
    for (size_t i = 0; i < TextosOrigem.size(); ++i) {
        if (texto == TextosOrigem[i]) {
            return uint8_t(i);
        }
    }
    return OrigemSistema;
}

std::string NomeDaOrigem(uint8_t origem) { return NomesOrigem[origem < NomesOrigem.size() ? origem : 0]; }
// Unlike an origin, an unknown status does not fall back to the first entry: 10 gives an empty
// text.
std::string NomeDaSituacao(uint8_t situacao) {
    return situacao < NomesSituacao.size() ? NomesSituacao[situacao] : std::string();
}
std::string NomeDaFormaEntrega(uint8_t forma) {
    return forma < NomesFormaEntrega.size() ? NomesFormaEntrega[forma] : std::string();
}

}  // namespace UBoleto

namespace {

// TDateTime counts days, so whole days can be added directly and the time of day is kept; a
// negative count goes back.
TDateTime MaisDias(TDateTime data, int dias) { return TDateTime(double(data) + dias); }

std::string Data(TDateTime data) { return SysUtils::FormatDateTime("dd/mm/yyyy", data); }

std::string Reais(Currency valor) { return SysUtils::FormatFloat("R$ #,##0.00", valor.ToDouble()); }

// Money to two decimals, halves away from zero.
Currency DuasCasas(Currency valor) {
    // The scaled value counts ten-thousandths, so 100 units are one cent. 1.2350 is 12350; adding
    // 50 gives 12400, and dividing and multiplying by 100 keeps 12400, or 1.24. Negative amounts
    // subtract 50, because integer division cuts toward zero.
    int64_t s = valor.Scaled();
    return Currency::FromScaled(((s >= 0 ? s + 50 : s - 50) / 100) * 100);
}

// This and PessoaDaLetra must stay each other's inverse for 0, 1 and 2. Anything else ends as a
// natural person: code 7 is written "F", and an empty letter is read as 1.
std::string LetraDaPessoa(uint8_t tipo) { return tipo == 0 ? "J" : tipo == 2 ? "E" : "F"; }
uint8_t PessoaDaLetra(const std::string& letra) { return letra == "J" ? 0 : letra == "E" ? 2 : 1; }

// Treats a missing column and a NULL value alike, so the readers below return 0, an empty text or
// a zero date or amount instead of failing.
TField* Campo(TMemDataSet& ds, const char* nome) {
    TField* campo = ds.FindField(nome);
    return campo && !campo->IsNull() ? campo : nullptr;
}
int Inteiro(TMemDataSet& ds, const char* nome) {
    TField* c = Campo(ds, nome);
    return c ? int(c->AsInteger()) : 0;
}
std::string Texto(TMemDataSet& ds, const char* nome) {
    TField* c = Campo(ds, nome);
    return c ? c->AsString() : std::string();
}
TDateTime DataDe(TMemDataSet& ds, const char* nome) {
    TField* c = Campo(ds, nome);
    return c ? c->AsDateTime() : TDateTime();
}
Currency Moeda(TMemDataSet& ds, const char* nome) {
    TField* c = Campo(ds, nome);
    return c ? c->AsCurrency() : Currency();
}

}  // namespace

std::unique_ptr<TBoleto> TBoleto::Create(const TParcelaReceber& parcela, const TTipoDocumento& tipo,
                                         uint8_t origem) {
    // The boleto works on its own copies from here on: later changes to the caller's instalment or
    // type do not reach it.
    auto boleto = Create();
    boleto->FTipoDocumento->Assign(tipo);
    boleto->FParcela->Assign(parcela);
    TParcelaReceber& p = *boleto->FParcela;
    const TCobrancaBancaria& cobranca = boleto->FTipoDocumento->CobrancaBancaria();

    if (cobranca.DescontoAntecipacao > 0) {
        // A percentage is turned into an amount at issue: 5 percent on 200.00 stores 10.00 with
        // TipoDesconto 2. Otherwise the setting is already an amount and is stored with
        // TipoDesconto 1. Without a discount all three fields keep their zero defaults.
        if (cobranca.TipoDesconto == 1) {
            boleto->AntecipacaoValor = Currency(cobranca.DescontoAntecipacao / 100 * p.Valor.ToDouble());
            boleto->TipoDesconto = 2;
        } else {
            boleto->AntecipacaoValor = Currency(cobranca.DescontoAntecipacao);
            boleto->TipoDesconto = 1;
        }
        // The last day for the discount is counted back from the due date: due on the 20th with 5
        // days gives the 15th.
        boleto->AntecipacaoData = MaisDias(p.Vencimento, -cobranca.DiasDescontoAntecipacao);
    }

    // Must equal the id of the copied instalment, or GetParcela would load the instalment again
    // over the copy.
    boleto->IdParcela = p.IdParcela;
    if (TContaReceber* documento = p.GetDocumento()) {
        boleto->Sacado = DadosSacado(documento->GetCliente());
    }
    boleto->Vencimento = p.Vencimento;
    // A partly paid instalment is billed for what is left: 300.00 with 100.00 already paid uses
    // ValorPendente instead of Valor.
    boleto->Valor = p.ValorBaixado > Currency() ? p.ValorPendente : p.Valor;
    // Without an order there is no invoice to look up, and 0 later keeps the invoice out of the
    // title.
    boleto->NumeroNota = p.IdPedido > 0 ? UNotaFiscal::NumeroNotaDoPedido(p.Empresa, p.IdPedido) : 0;
    // The server's clock replaces the local time set by Initialize.
    boleto->Emissao = ServerNow();
    boleto->IdTipoDocumento = boleto->FTipoDocumento->IdTipo;
    boleto->IdContaFinanceira = cobranca.Conta().IdConta;
    boleto->Origem = origem;
    return boleto;
}

TBoleto::~TBoleto() = default;

// Creates the empty type and instalment that Create assigns into and TipoDocumento dereferences.
// Empresa is set here because Load uses it as part of the key.
void TBoleto::Initialize() {
    Empresa = CodigoEmpresaAtual();
    Emissao = SysUtils::Now();
    Situacao = UBoleto::SituacaoRemessaPendente;
    FTipoDocumento = TTipoDocumento::Create();
    FParcela = TParcelaReceber::Create();
}

RSacado TBoleto::DadosSacado(TCliente& cliente) {
    RSacado sacado;
    sacado.IdPessoa = cliente.IdCliente;
    // Codes above 2 count as 1, a natural person, so the snapshot holds only values that
    // LetraDaPessoa can store and PessoaDaLetra can read back.
    sacado.TipoPessoa = cliente.Pessoa <= 2 ? (cliente.Pessoa == 0 ? 0 : cliente.Pessoa == 1 ? 1 : 2) : 1;
    sacado.Nome = cliente.Nome;
    sacado.CPFCNPJ = cliente.CPFCNPJ;
    cliente.GetCobranca(sacado.Cobranca);
    TEndereco& endereco = cliente.Endereco();
    sacado.Endereco = endereco.Endereco;
    // A number made only of blanks also becomes "S/N"; any other is kept untrimmed.
    sacado.Numero = SysUtils::Trim(endereco.Numero).empty() ? "S/N" : endereco.Numero;
    sacado.Bairro = endereco.Bairro;
    TCidade& cidade = endereco.GetCidade();
    sacado.Cidade = cidade.Nome;
    sacado.UF = cidade.UF;
    std::string cep = OnlyNumbers(endereco.CEP);
    // The client's own postal code wins; the city's is used only when the client's has no digits
    // at all.
    sacado.CEP = cep.empty() ? OnlyNumbers(cidade.CEP) : cep;
    return sacado;
}

std::unique_ptr<TBoleto> TBoleto::GeraBoleto(int idParcela, int idTipoDocumento) {
    auto parcela = TParcelaReceber::Create();
    auto tipo = TTipoDocumento::Create();
    TACBrBoleto componente;
    parcela->Carrega(idParcela);
    tipo->Load(idTipoDocumento);
    // The component needs the bank's settings before it can create the title and build the numbers
    // from it.
    tipo->CobrancaBancaria().ConfigurarBoleto(componente);

    auto boleto = Create(*parcela, *tipo, UBoleto::OrigemSistema);
    // The sequence has to be set before PreencheTitulo, which passes it to the title; the bank's
    // full number is then built from that title.
    boleto->NossoNumeroSeq = std::to_string(boleto->FTipoDocumento->CobrancaBancaria().ProximoNossoNumero());
    TACBrTitulo& titulo = componente.CriarTituloNaLista();
    boleto->PreencheTitulo(titulo, nullptr);
    try {
        // Only digits are kept of both numbers, so the separators the component adds for printing
        // are not stored.
        boleto->NossoNumero = OnlyNumbers(componente.MontarCampoNossoNumero(titulo));
        boleto->LinhaDigitavel = OnlyNumbers(componente.MontarLinhaDigitavel(componente.MontarCodigoBarras(titulo)));
    } catch (const EACBrBoleto& erro) {
        // A failure while building the numbers leaves before Save, so no row is written and no
        // other boleto is cancelled.
        throw DovException(erro.what());
    }
    boleto->Save();
    return boleto;
}

void TBoleto::PreencheTitulo(TACBrTitulo& titulo, const TCobrancaBancaria* cobranca) {
    // Settings passed in replace those of the boleto's own type for the whole title, including
    // rates, grace days and instruction texts.
    const TCobrancaBancaria& c = cobranca ? *cobranca : FTipoDocumento->CobrancaBancaria();
    TParcelaReceber& parcela = GetParcela();

    titulo.LocalPagamento = c.LocalPagamento;
    titulo.EspecieDoc = c.BoletoEspecie;
    titulo.Aceite = c.BoletoAceite ? TACBrAceiteTitulo::atSim : TACBrAceiteTitulo::atNao;
    titulo.Carteira = c.Carteira;

    titulo.NumeroDocumento = parcela.ToString();
    titulo.TotalParcelas = parcela.QtdeParcela;
    titulo.Parcela = parcela.Parcela;
    titulo.ValorDocumento = Valor;
    titulo.Vencimento = Vencimento;
    titulo.DataLimitePagto = MaisDias(Vencimento, c.DiasCarencia());
    titulo.DataDocumento = Emissao;
    titulo.DataProcessamento = SysUtils::Now();
    // A zero date stands for no protest; GeraInstrucoes and the cobUnicredES branch below test for
    // it.
    titulo.DataProtesto = c.ProtestoDias > 0 ? MaisDias(Vencimento, c.ProtestoDias) : TDateTime();

    titulo.Sacado.NomeSacado = SysUtils::Trim(Sacado.Nome);
    // The title has just two kinds here, so a foreign payer (2) goes out as a natural person.
    titulo.Sacado.Pessoa = Sacado.TipoPessoa == 0 ? TACBrPessoa::pJuridica : TACBrPessoa::pFisica;
    titulo.Sacado.CNPJCPF = FormatCpfCnpj(Sacado.CPFCNPJ);
    titulo.Sacado.Logradouro = SysUtils::Trim(Sacado.Endereco);
    titulo.Sacado.Numero = Sacado.Numero;
    titulo.Sacado.Bairro = Sacado.Bairro;
    titulo.Sacado.Cidade = SysUtils::Trim(Sacado.Cidade);
    titulo.Sacado.UF = Sacado.UF;
    titulo.Sacado.CEP = OnlyNumbers(Sacado.CEP);

    titulo.QrCodeEmv = EMV;
    // Clearing first keeps a title that is filled again from listing the invoice twice.
    titulo.ListaDadosNFe.clear();
    if (NumeroNota > 0) {
        titulo.ListaDadosNFe.push_back({std::to_string(NumeroNota)});
    }

    TACBrTipoCobranca banco = c.TipoCobranca();
    if (banco == TACBrTipoCobranca::cobSicred) {
        if (c.LayoutArqRemessa == TLayoutRemessa::CNAB240) {
            titulo.CodigoGeracao = 0;
        } else {
            titulo.CodigoMora = "A";
        }
    } else if (banco == TACBrTipoCobranca::cobUnicredES) {
        titulo.CodigoNegativacao = double(titulo.DataProtesto) != 0 ? 1 : 3;
        std::string seu = std::to_string(IdBoleto);
        // Pads with zeros on the left to ten characters: id 123 becomes "0000000123". A longer id
        // is kept whole, and the size test keeps the unsigned subtraction from wrapping around.
        titulo.SeuNumero = std::string(seu.size() < 10 ? 10 - seu.size() : 0, '0') + seu;
    }

    try {
        // Only the last five characters go to the title: "1234567" is sent as "34567", while "42"
        // is sent unchanged. NossoNumeroSeq itself keeps the full sequence.
        std::string seq = NossoNumeroSeq.size() > 5 ? NossoNumeroSeq.substr(NossoNumeroSeq.size() - 5) : NossoNumeroSeq;
        titulo.SetNossoNumero(seq);
    } catch (const DovException&) {
        // The application's own exceptions pass through unchanged; other standard ones become a
        // DovException with the same text, so callers deal with one family.
        throw;
    } catch (const std::exception& erro) {
        throw DovException(erro.what());
    }
    titulo.DataDesconto = AntecipacaoData;
    titulo.ValorDesconto = AntecipacaoValor;
    titulo.TipoDesconto = TipoDesconto;

    double juros = c.PercentualJuros;
    double multa = c.PercentualMulta;
    // A client with terms of its own replaces both rates together, even when one of them is 0.
    if (Sacado.Cobranca.Diferenciado) {
        juros = Sacado.Cobranca.PercentualJuros;
        multa = Sacado.Cobranca.PercentualMulta;
    }
    // The rate is applied to the boleto's amount: 1000.00 at 0.1 gives 1.00, which the
    // instructions word as interest per day of delay.
    titulo.ValorMoraJuros = Currency(Valor.ToDouble() * juros / 100);
    titulo.PercentualMulta = multa;

    titulo.CodigoMoraJuros = titulo.ValorMoraJuros > Currency() ? 4 : 2;
    // Interest starts no earlier than the day after the due date: 0 grace days count as 1, and 5
    // gives the fifth day after it. The fine on the next line has no such minimum.
    titulo.DataMoraJuros = MaisDias(Vencimento, c.BoletoDiasCarenciaJuros == 0 ? 1 : c.BoletoDiasCarenciaJuros);
    titulo.DataMulta = MaisDias(Vencimento, c.BoletoDiasCarenciaMulta);

    // Comes after the dates and amounts above because the instructions are worded from the title's
    // fields. Lines are appended, so a title that is filled twice holds them twice.
    GeraInstrucoes(titulo, c);
    titulo.Mensagem.push_back(RemoveAccents(MensagemInstrucao));
    titulo.Detalhamento = RemoveAccents(Detalhamento);
}

// Builds one line for each condition that applies, in a fixed order: protest, rebate, discount,
// interest, fine, invoice and the settings' own message. A zero amount or rate leaves its line
// out. The texts are gathered with accents and stripped of them on the way into the title.
void TBoleto::GeraInstrucoes(TACBrTitulo& titulo, const TCobrancaBancaria& c) {
    using SysUtils::Format;
    std::vector<std::string> linhas;
    if (double(titulo.DataProtesto) != 0) {
        // Dates are floating-point day counts, so the difference is rounded to the nearest whole
        // day; cutting it off could lose one.
        int dias = int(std::lround(double(titulo.DataProtesto) - double(titulo.Vencimento)));
        linhas.push_back(Format(TACBrBoleto().ProtestoDiasUteis() ? "Protestar no %d dia útil após o vencimento"
                                                                 : "Protestar em %d dias corridos após o vencimento",
                                {dias}));
    }
    if (titulo.ValorAbatimento > Currency()) {
        // A rebate without a date of its own is valid up to the due date.
        TDateTime ate = double(titulo.DataAbatimento) != 0 ? titulo.DataAbatimento : titulo.Vencimento;
        linhas.push_back(Format("Conceder abatimento de %m para pagamento até %s",
                                {titulo.ValorAbatimento.ToDouble(), Data(ate)}));
    }
    if (titulo.ValorDesconto != Currency()) {
        // With a date the discount is a single amount up to that day; a zero date switches the
        // wording to an amount per day of anticipation.
        if (double(titulo.DataDesconto) != 0) {
            linhas.push_back(Format("Conceder desconto de %m para pagamento até %s",
                                    {titulo.ValorDesconto.ToDouble(), Data(titulo.DataDesconto)}));
        } else {
            linhas.push_back(Format("Conceder desconto de %m por dia de antecipaçao", {titulo.ValorDesconto.ToDouble()}));
        }
    }
    if (titulo.ValorMoraJuros != Currency()) {
        std::string taxa = ValorParametro(TParametroEnum::BoletoMostraPercentualJuros).AsBoolean()
                               ? SysUtils::FloatToStr(c.PercentualJuros) + "%"
                               : Reais(titulo.ValorMoraJuros);
        TDateTime data = titulo.DataMoraJuros;
        // Payment on the due date itself is not late, so an equal date moves one day on in the
        // text: due on the 10th reads as from the 11th. The title's own field is left alone.
        if (double(data) == double(titulo.Vencimento)) {
            data = MaisDias(data, 1);
        }
        if (double(data) != 0) {
            linhas.push_back(Format("Cobrar juros de %s por dia de atraso para pagamento a partir de %s",
                                    {taxa, Data(data)}));
        } else {
            linhas.push_back(Format("Cobrar juros de %s por dia de atraso", {taxa}));
        }
    }
    if (titulo.PercentualMulta != 0) {
        // The fine is the amount with the rate added, less the amount: 1000.00 at 2 percent gives
        // 1020.00 - 1000.00 = 20.00. It is rounded to cents because the text shows it as money.
        Currency valorMulta =
            DuasCasas(Currency(titulo.ValorDocumento.ToDouble() * (1 + titulo.PercentualMulta / 100)) -
                      titulo.ValorDocumento);
        std::string texto = ValorParametro(TParametroEnum::BoletoMostraPercentualMulta).AsBoolean()
                                ? SysUtils::FloatToStr(titulo.PercentualMulta) + "%"
                                : Reais(valorMulta);
        // Without grace days the text names no date; from 1 day on it gives the title's DataMulta.
        if (c.BoletoDiasCarenciaMulta < 1) {
            linhas.push_back(Format("Cobrar multa de %s após o vencimento.", {texto}));
        } else {
            linhas.push_back(
                Format("Cobrar multa de %s para pagamento a partir de %s", {texto, Data(titulo.DataMulta)}));
        }
    }
    // The invoice line needs the setting switched on and a real number: both an empty text and "0"
    // are passed over.
    if (c.BoletoNumeroNota && !titulo.ListaDadosNFe.empty() && titulo.ListaDadosNFe.front().NumNFe != "0" &&
        !titulo.ListaDadosNFe.front().NumNFe.empty()) {
        linhas.push_back("Referente a nota de número " + titulo.ListaDadosNFe.front().NumNFe);
    }
    linhas.push_back(c.Mensagem);
    for (const std::string& linha : linhas) {
        titulo.Mensagem.push_back(RemoveAccents(linha));
    }
}

// GravaBoleto has to run first: it assigns the IdBoleto under which the occurrence is queued and
// by which CancelaOutros leaves this boleto out.
bool TBoleto::Save() {
    bool valido = inherited::Save();
    GravaBoleto();
    AtualizaParcela();
    // Only boletos issued by the system queue a registration; those from internet banking or an
    // import get no occurrence here.
    if (Origem == UBoleto::OrigemSistema) {
        TOcorrenciaRemessa::CreateOcorrencia(IdBoleto, TOcorrenciaRemessa::Registrar)->Save();
    }
    CancelaOutros();
    return valido;
}

void TBoleto::GravaBoleto() {
    // The row goes to the current company whatever Empresa held before. It is set ahead of NextId,
    // which numbers boletos within that company.
    Empresa = CodigoEmpresaAtual();
    DovKeys::ComNovaChave([&] {
        // Taken together with the INSERT, so another run of the callable would number its row
        // afresh. IdBoleto is changed on the object itself, so saving a loaded boleto leaves it
        // pointing at the new row.
        IdBoleto = NextId("TCobBoleto", "IdBoleto", Empresa);
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TCobBoleto");
        b.AddField("Empresa", Empresa);
        b.AddField("IdBoleto", IdBoleto);
        b.AddField("IdTipoDocumento", IdTipoDocumento);
        b.AddField("IdParcela", IdParcela);
        b.AddField("NossoNumeroSeq", NossoNumeroSeq);
        b.AddField("NossoNumero", NossoNumero);
        b.AddField("Emissao", Emissao);
        b.AddField("Vencimento", Vencimento);
        b.AddField("Valor", Valor);
        // The origin is stored as text and the status as a number; LoadFromDataSet has to convert
        // each the same way back.
        b.AddField("Origem", UBoleto::TextoDeOrigem(Origem));
        b.AddField("Situacao", int(Situacao));
        b.AddField("IdContaFinanceira", IdContaFinanceira);
        b.AddField("AntecipacaoValor", AntecipacaoValor);
        b.AddField("AntecipacaoData", AntecipacaoData);
        b.AddField("TipoDesconto", int(TipoDesconto));
        b.AddField("MensagemInstrucao", MensagemInstrucao);
        b.AddField("Detalhamento", Detalhamento);
        b.AddField("LinhaDigitavel", LinhaDigitavel);
        b.AddField("FormaEntrega", int(FormaEntrega));
        b.AddField("EMV", EMV);
        b.AddField("sacado_idpessoa", Sacado.IdPessoa);
        b.AddField("sacado_tipo_pessoa", LetraDaPessoa(Sacado.TipoPessoa));
        b.AddField("sacado_nome", Sacado.Nome);
        b.AddField("sacado_CPFCNPJ", Sacado.CPFCNPJ);
        b.AddField("sacado_endereco", Sacado.Endereco);
        b.AddField("sacado_endereco_numero", Sacado.Numero);
        b.AddField("sacado_endereco_bairro", Sacado.Bairro);
        b.AddField("sacado_endereco_cidade", Sacado.Cidade);
        b.AddField("sacado_endereco_UF", Sacado.UF);
        b.AddField("sacado_endereco_CEP", OnlyNumbers(Sacado.CEP));
        b.Execute();
    });
}

void TBoleto::AtualizaParcela() {
    // Works on the instalment held by this boleto, so a TParcelaReceber the caller passed to
    // Create keeps its old number and type in memory.
    TParcelaReceber& parcela = GetParcela();
    parcela.NossoNumero = NossoNumero;
    parcela.IdTipoDocumento = IdTipoDocumento;
    parcela.Save();
}

void TBoleto::CancelaOutros() {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TCobBoleto WHERE Empresa = :Empresa AND IdParcela = :IdParcela AND (IdBoleto <> :IdBoleto) "
        "AND (Situacao <> :Cancelado) ");
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdParcela").SetAsInteger(IdParcela);
    q.ParamByName("IdBoleto").SetAsInteger(IdBoleto);
    q.ParamByName("Cancelado").SetAsInteger(UBoleto::SituacaoCancelado);
    OpenDataSet(q);
    // The ids are collected and the query released before the first cancellation, so no result set
    // stays open on TCobBoleto while Cancela updates it.
    std::vector<int> outros;
    TMemDataSet& ds = q.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        outros.push_back(Inteiro(ds, "IdBoleto"));
    }
    ReleaseQuery();
    for (int id : outros) {
        auto outro = TBoleto::Create();
        outro->Load(id);
        outro->Cancela();
    }
}

// Closes the boleto without deleting its row. Occurrences that never went into a remittance are
// dropped, and a cancel occurrence is queued only if an earlier one did go out: a boleto still
// waiting for its first remittance simply vanishes from the queue.
void TBoleto::Cancela() {
    TParcelaReceber::LimpaNossoNumero(IdParcela);
    Situacao = UBoleto::SituacaoCancelado;
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TCobBoleto");
    b.AddField("Situacao", int(Situacao));
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdBoleto", IdBoleto);
    b.Execute();
    // Must come before the cancel occurrence is queued, because it deletes this boleto's
    // occurrences that have no remittance yet.
    ExcluiOcorrenciasPendentes();

    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT IdOcorrencia FROM TCobRemessaOcorrencia WHERE Empresa = :Empresa AND IdBoleto = :IdBoleto AND "
        "IdRemessa IS NOT NULL ");
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdBoleto").SetAsInteger(IdBoleto);
    // Any occurrence with a remittance is enough, whatever its kind; the row itself is not read.
    bool enviado = OpenDataSet(q);
    ReleaseQuery();
    if (enviado) {
        TOcorrenciaRemessa::CreateOcorrencia(IdBoleto, TOcorrenciaRemessa::Cancelar)->Save();
    }
}

void TBoleto::ExcluiOcorrenciasPendentes() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TCobRemessaOcorrencia");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdBoleto", IdBoleto);
    // Keeps the occurrences already placed in a remittance, which Cancela looks for next.
    b.AddWhereText("IdRemessa IS NULL");
    b.Execute();
}

void TBoleto::Load(int id) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TCobBoleto WHERE Empresa=:Empresa AND IdBoleto=:IdBoleto");
    // The company comes from the object, not from the argument: Initialize sets the current one,
    // and a caller needing another must set Empresa first.
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdBoleto").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        // Released here as well, since the throw skips the release further down.
        ReleaseQuery();
        throw ERecordNotFound("Boleto não encontrado! (ID: " + std::to_string(id) + ")");
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    inherited::Load(id);
}

// Fills the fields from the current row without touching Empresa, which stays as the caller set
// it. Missing or NULL columns give zeros and empty texts, so fields of an earlier load do not
// survive.
void TBoleto::LoadFromDataSet(TMemDataSet& ds) {
    IdBoleto = Inteiro(ds, "IdBoleto");
    IdTipoDocumento = Inteiro(ds, "IdTipoDocumento");
    IdParcela = Inteiro(ds, "IdParcela");
    NossoNumeroSeq = Texto(ds, "NossoNumeroSeq");
    NossoNumero = Texto(ds, "NossoNumero");
    Emissao = DataDe(ds, "Emissao");
    Vencimento = DataDe(ds, "Vencimento");
    Valor = Moeda(ds, "Valor");
    Origem = UBoleto::OrigemDeTexto(SysUtils::Trim(Texto(ds, "Origem")));
    Situacao = uint8_t(Inteiro(ds, "Situacao"));
    IdContaFinanceira = Inteiro(ds, "IdContaFinanceira");
    AntecipacaoValor = Moeda(ds, "AntecipacaoValor");
    AntecipacaoData = DataDe(ds, "AntecipacaoData");
    TipoDesconto = uint8_t(Inteiro(ds, "TipoDesconto"));
    MensagemInstrucao = Texto(ds, "MensagemInstrucao");
    Detalhamento = Texto(ds, "Detalhamento");
    LinhaDigitavel = Texto(ds, "LinhaDigitavel");
    FormaEntrega = uint8_t(Inteiro(ds, "FormaEntrega"));
    EMV = Texto(ds, "EMV");
    Sacado.IdPessoa = Inteiro(ds, "sacado_idpessoa");
    Sacado.TipoPessoa = PessoaDaLetra(SysUtils::Trim(Texto(ds, "sacado_tipo_pessoa")));
    Sacado.Nome = Texto(ds, "sacado_nome");
    Sacado.CPFCNPJ = Texto(ds, "sacado_CPFCNPJ");
    Sacado.Endereco = Texto(ds, "sacado_endereco");
    Sacado.Numero = Texto(ds, "sacado_endereco_numero");
    Sacado.Bairro = Texto(ds, "sacado_endereco_bairro");
    Sacado.Cidade = Texto(ds, "sacado_endereco_cidade");
    Sacado.UF = Texto(ds, "sacado_endereco_UF");
    Sacado.CEP = Texto(ds, "sacado_endereco_CEP");
}

TActiveRecord& TBoleto::Refresh() {
    inherited::Refresh();
    Load(IdBoleto);
    return *this;
}

// Answers nullptr, not an exception, when nothing matches. Ids grow within a company, so
// descending order with FIRST 1 picks the latest; the literal 1 is SituacaoCancelado.
std::unique_ptr<TBoleto> TBoleto::LocalizaDaParcela(int empresa, int idParcela, int idTipoDocumento) {
    auto boleto = TBoleto::Create();
    TSQLQuery& q = boleto->Query();
    q.Close();
    q.SQL().SetText(
        "SELECT FIRST 1 * FROM TCobBoleto WHERE Empresa = :Empresa AND IdParcela = :IdParcela AND "
        "IdTipoDocumento = :IdTipoDocumento AND Situacao <> 1 ORDER BY IdBoleto DESC ");
    q.ParamByName("Empresa").SetAsInteger(empresa);
    q.ParamByName("IdParcela").SetAsInteger(idParcela);
    q.ParamByName("IdTipoDocumento").SetAsInteger(idTipoDocumento);
    if (!OpenDataSet(q)) {
        boleto->ReleaseQuery();
        return nullptr;
    }
    boleto->LoadFromDataSet(q.DataSet());
    boleto->ReleaseQuery();
    // LoadFromDataSet does not read the company, so it is set by hand; otherwise the boleto would
    // keep the current company and later updates would use the wrong key.
    boleto->Empresa = empresa;
    boleto->State = rsEditing;
    return boleto;
}

// Loads on demand: the held instalment is reused while its id matches and reloaded when IdParcela
// has changed, for example after Load. The reload fills the same object, so references handed out
// earlier show the new instalment. With IdParcela 0 the held one is returned as it is.
TParcelaReceber& TBoleto::GetParcela() {
    if (!FParcela) {
        FParcela = TParcelaReceber::Create();
    }
    if (IdParcela > 0 && FParcela->IdParcela != IdParcela) {
        FParcela->Carrega(IdParcela);
    }
    return *FParcela;
}

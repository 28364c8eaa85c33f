/*
 * Stores, loads, changes and cancels receivables: a document owed by a client (TContaReceber), its
 * numbered instalments (TParcelaReceber) and the list that links them (TParcelasReceber). A loaded
 * document reads its instalments on first use. Its save writes the document row first, because
 * that gives the id, then the down payment as instalment 0, then the numbered instalments, matched
 * by position with the rows stored at that moment. Once something is settled or a row in
 * TCOBBOLETO exists, an edit changes header fields only. TCrediario is a shorter route that
 * inserts a new document from a list of instalments and records a payment form for each one.
 */
#include "domain/finance/UContaReceber.h"

#include "domain/finance/UBaixaDeContaReceber.h"
#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/UIndiceCotacao.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

using namespace ULancamentoCentroCusto;

namespace {

// Empty when no user is set, so the writers below can call it without a check.
std::string usuarioAtual() { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }

// "mm/yyyy"; empty for an empty competence.
std::string competenciaTexto(const TMonthYear& competencia) {
    // A half-filled value counts as empty too: year 2024 with month 0 gives an empty text.
    if (competencia.Year == 0 || competencia.Month == 0) {
        return {};
    }
    return MonthYearToStr(competencia);
}

// "mm/yyyy", or "mm" of the current year; anything else is empty.
TMonthYear competenciaDoTexto(const std::string& texto) {
    std::string t = SysUtils::Trim(texto);
    if (t.empty()) {
        return {};
    }
    // One or two characters are taken as a month: "3" in 2024 becomes 03/2024, while "13" or "ab"
    // gives an empty competence.
    if (t.size() <= 2) {
        int mes = std::atoi(t.c_str());
        if (mes < 1 || mes > 12) {
            return {};
        }
        TMonthYear atual = DateToMonthYear(SysUtils::Date());
        return TMonthYear{atual.Year, uint8_t(mes)};
    }
    try {
        // A text that cannot be parsed must not stop the load of a row, so the failure is turned
        // into an empty competence.
        return ParseMonthYear(t);
    } catch (const std::exception&) {
        return {};
    }
}

// The text of the first column of fields that the row has (or nullptr).
TField* campo(TMemDataSet& dataSet, std::initializer_list<const char*> nomes) {
    // The order of the names is their priority: with "ValorParcela" before "Valor", a row that has
    // both columns yields the first.
    for (const char* nome : nomes) {
        if (TField* f = dataSet.FindField(nome)) {
            return f;
        }
    }
    return nullptr;
}

// A missing column gives back atual, so a caller that passes the field's present value leaves it
// unchanged, and one that passes nothing resets it to 0.
int inteiro(TMemDataSet& ds, const char* nome, int atual = 0) {
    TField* f = ds.FindField(nome);
    return f ? f->AsInteger() : atual;
}
Currency dinheiro(TMemDataSet& ds, std::initializer_list<const char*> nomes) {
    TField* f = campo(ds, nomes);
    return f ? f->AsCurrency() : Currency();
}
TDateTime data(TMemDataSet& ds, const char* nome) {
    TField* f = ds.FindField(nome);
    // A null date and a missing column both become 0, which this code uses as "no date".
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime(0);
}
std::string texto(TMemDataSet& ds, const char* nome) {
    TField* f = ds.FindField(nome);
    return f ? f->AsString() : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------
// TParcelaReceber

const TRecordSchema<TParcelaReceber>& TParcelaReceber::Schema() {
    using T = TParcelaReceber;
    // These columns are joined by the ones AdicionaCampos adds. ValorPendente, Juros, Multa and
    // the client's name are absent from both, so they are values that are read and not stored from
    // here. Competencia goes out as its "mm/yyyy" text.
    static const TRecordSchema<T> schema{
        "TRecParcela",
        {Col("Empresa", &T::Empresa, Key), Col("IdParcela", &T::IdParcela, Key),
         Col("IdTipoDocumento", &T::IdTipoDocumento), Col("IdDocumento", &T::IdDocumento),
         Col("IdCliente", &T::IdCliente), Col("IdConveniado", &T::IdConveniado), Col("Parcela", &T::Parcela),
         Col("Vencimento", &T::Vencimento),
         ColFn<T>("Competencia", [](T& t) { return competenciaTexto(t.Competencia); }),
         Col("Valor", &T::Valor), Col("ValorBaixado", &T::ValorBaixado), Col("IdRegistro", &T::IdRegistro),
         Col("IdPortador", &T::IdPortador), Col("Impresso", &T::Impresso),
         Col("UltimoRecebimento", &T::UltimoRecebimento), Col("NossoNumero", &T::NossoNumero)},
        TWriteOptions{TWriteForm::UpdateOrInsert, {}, TValidation::Raise, true, true, {}}};
    return schema;
}

TParcelaReceber::~TParcelaReceber() = default;

// The instalment has neither number nor document yet; the list or the document it is added to
// supplies them.
std::unique_ptr<TParcelaReceber> TParcelaReceber::CreateVencimentoValor(TDateTime vencimento, Currency valor) {
    auto parcela = Create();
    parcela->Vencimento = vencimento;
    parcela->Valor = valor;
    return parcela;
}

std::unique_ptr<TParcelaReceber> TParcelaReceber::CreateCopia(const TParcelaReceber& outra) {
    auto parcela = Create();
    parcela->Assign(outra);
    return parcela;
}

// With completo false the row needs no more than a value and a due date, and the other fields keep
// what Initialize gave them.
std::unique_ptr<TParcelaReceber> TParcelaReceber::CreateDataSet(TMemDataSet& dataSet, bool completo) {
    auto parcela = Create();
    if (completo) {
        parcela->LoadFromDataSet(dataSet);
    } else {
        parcela->Valor = dinheiro(dataSet, {"Valor"});
        parcela->Vencimento = data(dataSet, "Vencimento");
    }
    return parcela;
}

std::unique_ptr<TParcelaReceber> TParcelaReceber::CreateDocumento(TContaReceber* documento) {
    auto parcela = Create();
    parcela->SetDocumento(documento);
    return parcela;
}

// Starts without any document link; SetDocumento gives a borrowed one, and GetDocumento may load
// an owned one later.
void TParcelaReceber::Initialize() {
    Empresa = CodigoEmpresaAtual();
    IdPortador = 1;
    UltimoRecebimento = 0;
    FDocumento = nullptr;
    FDocumentoProprio.reset();
}

void TParcelaReceber::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TParcelaReceber*>(&dest);
    if (!outra) {
        inherited::AssignTo(dest);
        return;
    }
    // Both links are set aside before the copy and put back after it. FDocumentoProprio is owned
    // by its instalment, so it cannot be shared with the source.
    TContaReceber* documento = outra->FDocumento;
    std::unique_ptr<TContaReceber> proprio = std::move(outra->FDocumentoProprio);
#define COPIA(f) outra->f = f
    COPIA(Empresa); COPIA(IdParcela); COPIA(Parcela); COPIA(Emissao); COPIA(Vencimento); COPIA(Competencia);
    COPIA(Valor); COPIA(ValorBaixado); COPIA(ValorPendente); COPIA(ValorAjuste); COPIA(ValorOriginal);
    COPIA(ValorRenegociado); COPIA(Multa); COPIA(Juros); COPIA(JurosAcumulado); COPIA(Invalida); COPIA(SPC);
    COPIA(DiasAtraso); COPIA(Vencida); COPIA(IdCliente); COPIA(Cliente); COPIA(IdPortador);
    COPIA(UltimoRecebimento); COPIA(IdConveniado); COPIA(IdImovelVenda); COPIA(IdRegistro); COPIA(IdPedido);
    COPIA(Impresso); COPIA(Documento); COPIA(IdDocumento); COPIA(IdTipoDocumento); COPIA(QtdeParcela);
    COPIA(IdIndice); COPIA(DataReferencia); COPIA(PrecoReferencia); COPIA(CotacaoAtual); COPIA(NossoNumero);
#undef COPIA
    // The copy keeps its own document link.
    outra->FDocumento = documento;
    outra->FDocumentoProprio = std::move(proprio);
}

void TParcelaReceber::AssignNewKey() {
    // A record that already has an id keeps it.
    if (IdParcela == 0) {
        IdParcela = int32_t(GenId("TRecParcela_Gen"));
    }
}

// Saves with a generated key when IdParcela is 0. FChaveNova tells AdicionaCampos to ask for that
// key, and the id is read back from the builder afterwards, so callers such as GravaForma can use
// IdParcela as soon as this returns.
bool TParcelaReceber::Save() {
    // The new key comes from the generator in one step with the row.
    FChaveNova = IdParcela == 0;
    bool valido = false;
    try {
        valido = inherited::Save();
    } catch (...) {
        // The flag must hold during the save alone, so it is cleared on failure as well before the
        // error goes on.
        FChaveNova = false;
        throw;
    }
    if (FChaveNova) {
        FChaveNova = false;
        IdParcela = int32_t(Builder().GetReturningInteger());
    }
    return valido;
}

void TParcelaReceber::AdicionaCampos(TQueryBuilder& builder) {
    if (FChaveNova) {
        builder.AddGeneratedKey("IdParcela", "TRecParcela_Gen");
    }
    // Without an index the three columns are left out of the statement altogether and are not
    // written as zeros.
    if (IdIndice > 0) {
        builder.AddField("IdIndice", IdIndice);
        builder.AddField("DataReferencia", DataReferencia);
        builder.AddField("PrecoReferencia", PrecoReferencia);
    }
}

// Fills the instalment from rows of different shapes, which is why several amounts accept two
// column names. Fields read without a default are reset when their column is missing; Empresa,
// IdParcela, Parcela, Invalida, SPC and PrecoReferencia keep their value.
void TParcelaReceber::LoadFromDataSet(TMemDataSet& ds) {
    Empresa = inteiro(ds, "Empresa", Empresa);
    IdParcela = inteiro(ds, "IdParcela", IdParcela);
    if (TField* f = campo(ds, {"NumParcela"})) {
        Parcela = f->AsInteger();
    }
    Emissao = data(ds, "Emissao");
    Vencimento = data(ds, "Vencimento");
    Competencia = competenciaDoTexto(texto(ds, "Competencia"));
    Valor = dinheiro(ds, {"ValorParcela", "Valor"});
    ValorBaixado = dinheiro(ds, {"ValorRecebido", "ValorBaixado"});
    ValorPendente = dinheiro(ds, {"ValorPendente"});
    ValorAjuste = dinheiro(ds, {"ValorAjuste"});
    // The original value is taken from its column when there was a positive adjustment; otherwise
    // Valor is still the original one.
    ValorOriginal = ValorAjuste > Currency() ? dinheiro(ds, {"ValorOriginal"}) : Valor;
    ValorRenegociado = dinheiro(ds, {"ValorRenegociado"});
    Multa = dinheiro(ds, {"Multa"});
    Juros = dinheiro(ds, {"Juros"});
    JurosAcumulado = dinheiro(ds, {"JurosAcumulado"});
    if (TField* f = campo(ds, {"ParcelaValida", "Valido"})) {
        Invalida = f->AsString() != "S";
    }
    if (TField* f = ds.FindField("SPC")) {
        SPC = f->AsString() == "S";
    }
    IdCliente = inteiro(ds, "IdCliente");
    Cliente = texto(ds, "Cliente");
    IdPortador = inteiro(ds, "IdPortador");
    UltimoRecebimento = data(ds, "UltimoRecebimento");
    IdImovelVenda = inteiro(ds, "IdImovelVenda");
    IdPedido = inteiro(ds, "IdPedido");
    Impresso = texto(ds, "Impresso") == "S";
    Documento = texto(ds, "Documento");
    IdDocumento = inteiro(ds, "IdDocumento");
    IdTipoDocumento = inteiro(ds, "IdTipoDocumento");
    QtdeParcela = inteiro(ds, "QtdeParcela");
    IdIndice = inteiro(ds, "IdIndice");
    DataReferencia = data(ds, "DataReferencia");
    if (TField* f = ds.FindField("PrecoReferencia")) {
        PrecoReferencia = f->AsFloat();
    }
    NossoNumero = texto(ds, "NossoNumero");

    double agora = ServerNow();
    double vencimento = Vencimento;
    // Counts elapsed whole days from the due moment: due on the 10th at 00:00 and read on the 12th
    // at 15:00 gives 2. A due date still ahead gives zero or a negative number.
    DiasAtraso = int32_t(std::trunc(agora - vencimento));
    // Compares calendar days and drops the time, so an instalment due today is not overdue until
    // tomorrow.
    Vencida = std::floor(vencimento) < std::floor(agora);

    CotacaoAtual = {};
    // An indexed instalment is corrected by the quotation, not by interest and fine, so those
    // three amounts are zeroed. Without a positive quotation CotacaoAtual stays empty and
    // GetCorrecaoIndice returns zero.
    if (TemIndice()) {
        JurosAcumulado = Currency();
        Juros = Currency();
        Multa = Currency();
        RCotacaoIndice cotacao = TIndiceCotacao::CotacaoNaData(IdIndice, SysUtils::Date());
        if (cotacao.Valor > 0) {
            CotacaoAtual.Data = cotacao.Data;
            CotacaoAtual.Valor = cotacao.Valor;
        }
    }
    MarkLoaded();
}


namespace {
// The interest and fine come from the procedure RetornaJurosMultaReceber, computed on the pending
// value. It is a left join, so an instalment without a result still loads, with both as 0 through
// COALESCE. The number is renamed to NumParcela, the name LoadFromDataSet looks for.
const char* const ConsultaParcela =
    "SELECT Par.Empresa, Par.IdParcela, Dct.Emissao, Par.Vencimento, Par.Competencia, Par.Valor, "
    "COALESCE(Jur.ValorAtual, 0) AS ValorAtual, Par.ValorBaixado, Par.ValorPendente, Par.ValorAjuste, "
    "Par.ValorOriginal, Par.BaixadoPorRenegociacao AS ValorRenegociado, Par.Parcela AS NumParcela, "
    "Dct.QtdeParcela, Par.JurosAcumulado, COALESCE(Jur.Juros, 0) AS Juros, COALESCE(Jur.Multa, 0) AS Multa, "
    "Par.Ultimorecebimento, Par.Valido, Par.Impresso, Par.IdTipoDocumento, Par.NossoNumero, Par.IdIndice, "
    "Par.PrecoReferencia, Par.DataReferencia, Dct.Documento, Dct.IdDocumento, Dct.IdPedido, Dct.IdImovelVenda, "
    "Par.IdPortador, Cli.IdPessoa AS IdCliente, Cli.Nome AS Cliente, Cli.Fantasia FROM TRecParcela Par JOIN "
    "TRecDocumento Dct ON Dct.Empresa = Par.Empresa AND Dct.IdDocumento = Par.IdDocumento JOIN TGerPessoa Cli ON "
    "Cli.IdPessoa = Dct.IdCliente LEFT JOIN TVdaPedido Ped ON Ped.Empresa = Dct.Empresa AND Ped.Idpedido = "
    "Dct.Idpedido LEFT JOIN RetornaJurosMultaReceber( Par.Empresa, Par.IdTipoDocumento, Par.IdParcela, "
    "Par.ValorPendente, Par.JurosAcumulado, Par.UltimoRecebimento, Par.Vencimento, Null) Jur ON (Jur.Empresa = "
    "Par.Empresa AND Jur.IdParcela = Par.IdParcela) "
    " WHERE Par.Empresa = :Empresa AND Par.IdParcela = :IdParcela ";
}

void TParcelaReceber::Carrega(int idParcela) {
    // Asking for the id already held does nothing, so the fields may be older than the row;
    // Refresh is the way to read it again.
    if (idParcela == IdParcela) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText(ConsultaParcela);
    // The search stays within the company this record holds, which Initialize sets to the current
    // one.
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdParcela").SetAsInteger(idParcela);
    if (!OpenDataSet(query)) {
        // The query is released on this path too, before the error leaves the method.
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Parcela não encontrada (IdParcela: %d)", {idParcela}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

// Turns "not found" into a null result for callers that treat absence as normal. Other errors,
// such as a failed query, still pass through.
std::unique_ptr<TParcelaReceber> TParcelaReceber::Localiza(int idParcela) {
    auto parcela = Create();
    try {
        parcela->Carrega(idParcela);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return parcela;
}

TActiveRecord& TParcelaReceber::Refresh() {
    inherited::Refresh();
    if (IdParcela > 0) {
        int id = IdParcela;
        // Carrega returns at once for the id already held, so the id is changed to one that cannot
        // match before the reading.
        IdParcela = -1;
        Carrega(id);
    }
    return *this;
}

std::string TParcelaReceber::ToString() const {
    // Document 123, instalment 2 of 3 gives "0000123-002/003".
    return SysUtils::Format("%.7d-%.3d/%.3d", {IdDocumento, Parcela, QtdeParcela});
}

void TParcelaReceber::Exclui() {
    // The test uses the ValorBaixado in memory, so the instalment should have been read just
    // before. GravaParcelas meets this by calling it on rows that CarregaParcelasGravadas has just
    // loaded.
    if (ValorBaixado > Currency()) {
        throw DovException(
            "Não é possível excluir parcela !!!\r\nMotivo..: Existe baixas na(s) parcela(s) que foram "
            "eliminada(s)...");
    }
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TRecParcela");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdParcela", IdParcela);
    b.Execute();
}

void TParcelaReceber::LimpaNossoNumero(int idParcela) {
    // Being static, it has no record whose builder it could use, so it makes its own; the company
    // is the current one.
    TQueryBuilder b;
    b.Start(qkUpdate, "TRecParcela");
    b.AddField("NossoNumero", Variant::Null());
    b.AddField("Impresso", std::string("N"));
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdParcela", idParcela);
    b.Execute();
}

// The borrowed document wins over a loaded one. Without it, the document is read by IdDocumento on
// first use and kept by this instalment. The result is null when there is no id or no such
// document, and in the latter case the next call searches again.
TContaReceber* TParcelaReceber::GetDocumento() {
    if (FDocumento) {
        return FDocumento;
    }
    if (!FDocumentoProprio && IdDocumento > 0) {
        FDocumentoProprio = TContaReceber::Localiza(IdDocumento);
    }
    return FDocumentoProprio.get();
}

void TParcelaReceber::SetDocumento(TContaReceber* documento) {
    // Null is ignored, so this method cannot be used to detach an instalment from its document.
    if (!documento) {
        return;
    }
    // The copy loaded by GetDocumento is dropped, so a pointer obtained from it earlier must not
    // be used after this call.
    FDocumentoProprio.reset();
    FDocumento = documento;
}

// Expresses the original value in units of the index at the reference price: 1000.00 at a price of
// 2 is 500 units. Without a reference price the quantity is 0, which avoids the division.
double TParcelaReceber::GetQtdIndiceOriginal() const {
    return PrecoReferencia > 0 ? ValorOriginal.ToDouble() / PrecoReferencia : 0;
}
double TParcelaReceber::GetQtdIndiceBaixado() const {
    return PrecoReferencia > 0 ? ValorBaixado.ToDouble() / PrecoReferencia : 0;
}
double TParcelaReceber::GetQtdIndicePendente() const { return GetQtdIndiceOriginal() - GetQtdIndiceBaixado(); }

Currency TParcelaReceber::GetCorrecaoIndice() const {
    if (!TemIndice() || !(CotacaoAtual.Valor > 0)) {
        return Currency();
    }
    return Currency(RoundDecimals(GetQtdIndicePendente() * CotacaoAtual.Valor, 2)) - ValorPendente;
}

// For an indexed instalment, Juros and Multa were zeroed at load, so the pending value plus the
// correction is the whole amount: 800.00 + 200.00 = 1000.00 in the example above.
Currency TParcelaReceber::GetValorAtualizado() const { return Juros + Multa + ValorPendente + GetCorrecaoIndice(); }

// ---------------------------------------------------------------------------
// TParcelasReceber

void TParcelasReceber::Initialize() { ItemClass = TParcelaReceber::ClassInfo(); }

std::unique_ptr<TParcelasReceber> TParcelasReceber::CreateDocumento(TContaReceber* documento) {
    auto lista = Create();
    lista->FDocumento = documento;
    return lista;
}

// The pointer is taken by reference so that a refusal leaves the instalment with the caller. It
// returns -1 when the instalment belongs to a document with another id; otherwise it returns the
// index in the list. An instalment that has no document is accepted and stays unlinked.
int TParcelasReceber::Adiciona(std::unique_ptr<TParcelaReceber>& parcela) {
    if (FDocumento) {
        if (TContaReceber* dele = parcela->GetDocumento()) {
            if (dele->IdDocumento != FDocumento->IdDocumento) {
                return -1;
            }
            // The instalment may have pointed to another object for the same document, so it is
            // moved to this list's own.
            parcela->SetDocumento(FDocumento);
        }
    }
    // From here the list holds the pointer. Whether it also deletes the item depends on its
    // OwnsObjects.
    std::unique_ptr<TActiveRecord> item(parcela.release());
    return Add(std::move(item));
}

// ---------------------------------------------------------------------------
// TContaReceber

const TRecordSchema<TContaReceber>& TContaReceber::Schema() {
    using T = TContaReceber;
    // LoadFromDataSet walks this list to fill the document, whereas GravaDocumento names its
    // columns itself. A new stored field therefore has to be added in both places.
    static const TRecordSchema<T> schema{
        "TRecDocumento",
        {Col("Empresa", &T::Empresa, Key), Col("IdDocumento", &T::IdDocumento, Key),
         Col("IdTipo", &T::GetIdTipo, &T::SetIdTipo), Col("IdOrigem", &T::GetIdOrigem, &T::SetIdOrigem),
         Col("IdFilial", &T::IdFilial), Col("Emissao", &T::Emissao), Col("Valor", &T::Valor),
         Col("Valor_entrada", &T::ValorEntrada), Col("IdCliente", &T::IdCliente), Col("Documento", &T::Documento),
         Col("Complemento", &T::Complemento), Col("Detalhe", &T::Detalhe, ReadOnly), Col("Origem", &T::Origem),
         // Stored the other way round: "S" is a valid document.
         Col(
             "Valido", &T::Invalido, [](bool invalido) { return std::string(invalido ? "N" : "S"); },
             [](const std::string& valido) { return valido == "N"; }),
         Col("IdPedido", &T::IdPedido), Col("IdRegistro", &T::IdRegistro),
         Col("IdRegistroForma", &T::IdRegistroForma, WriteOnly | InsertOnly),
         Col("IdConveniado", &T::IdConveniado, WriteOnly), Col("IdImovelVenda", &T::IdImovelVenda),
         Col("QtdeParcela", &T::QtdeParcela), Col("IdIndice", &T::IdIndice, ReadOnly),
         Col("DataReferencia", &T::DataReferencia, ReadOnly), Col("PrecoReferencia", &T::PrecoReferencia, ReadOnly),
         Col("TipoTransacao", &T::TransacaoCartao, &RTransacaoCartao::FormaCaptura, WriteOnly),
         ColFn<T>("DebitoCredito",
                  [](T& t) {
                      // The type is a position in the letters, capped at the last one: 0 gives
                      // "D", 2 gives "V", and 5 or above gives "-".
                      static const char* const letras = "DCVFP-";
                      return std::string(1, letras[std::min<int>(t.TransacaoCartao.Tipo, 5)]);
                  }),
         Col("Lote", &T::TransacaoCartao, &RTransacaoCartao::NumeroAutorizacao, WriteOnly)}};
    return schema;
}

TContaReceber::~TContaReceber() = default;

// A new document belongs to the current company, which is also its branch, and is issued now with
// type 1 and origin 1 until the caller sets others.
void TContaReceber::Initialize() {
    Empresa = CodigoEmpresaAtual();
    IdDocumento = 0;
    FIdTipo = 1;
    FIdOrigem = 1;
    IdFilial = CodigoEmpresaAtual();
    Emissao = SysUtils::Now();
    Origem = "REC";
    FParcelas = TParcelasReceber::CreateDocumento(this);
    FParcelasGravadas = TParcelasReceber::CreateDocumento(this);
    // The two lists can hold the same instalment objects. FParcelas owns them, so this one must
    // not, or they would be deleted twice.
    FParcelasGravadas->OwnsObjects = false;
    FOrigemDocumento = TOrigemDocumento::Create();
}

void TContaReceber::SetIdTipo(int32_t value) {
    FIdTipo = value;
    // The type record is replaced only if somebody has already asked for it; otherwise
    // GetTipoDocumento loads it on first use with the id set here.
    if (FTipoDocumento) {
        FTipoDocumento = TTipoDocumento::Create();
        FTipoDocumento->Load(FIdTipo);
    }
}

void TContaReceber::SetIdOrigem(int32_t value) {
    FIdOrigem = value;
    // Read again on its next use.
    FOrigemCarregada = false;
}

TTipoDocumento& TContaReceber::GetTipoDocumento() {
    if (!FTipoDocumento) {
        FTipoDocumento = TTipoDocumento::Create();
        FTipoDocumento->Load(FIdTipo);
    }
    return *FTipoDocumento;
}

// The object exists from Initialize on, and only its content is read late, once after each change
// of the id through SetIdOrigem.
TOrigemDocumento& TContaReceber::GetOrigem() {
    if (!FOrigemCarregada) {
        FOrigemCarregada = true;
        FOrigemDocumento->Load(FIdOrigem);
    }
    return *FOrigemDocumento;
}

TCliente& TContaReceber::GetCliente() {
    // The client is read again whenever IdCliente no longer matches the one held, so do not keep
    // the returned reference across a change of IdCliente. With id 0 it is an empty client and
    // nothing is read.
    if (!FCliente || FCliente->IdCliente != IdCliente) {
        FCliente = TCliente::Create();
        if (IdCliente > 0) {
            FCliente->Load(IdCliente);
        }
    }
    return *FCliente;
}

TLancamentosCentroCusto& TContaReceber::GetRateioCentroCusto() {
    if (!FRateioCentroCusto) {
        FRateioCentroCusto = TLancamentosCentroCusto::Create(ULancamentoCentroCusto::LancamentoCentroCusto);
        // The base is taken from Valor at the first call, so Valor must be set before the
        // apportionment is first used.
        FRateioCentroCusto->ValorBase = Valor.ToDouble();
    }
    return *FRateioCentroCusto;
}

TLancamentosCentroCusto& TContaReceber::GetRateioPatrimonio() {
    if (!FRateioPatrimonio) {
        FRateioPatrimonio = TLancamentosCentroCusto::Create(ULancamentoCentroCusto::LancamentoPatrimonio);
        FRateioPatrimonio->ValorBase = Valor.ToDouble();
    }
    return *FRateioPatrimonio;
}

void TContaReceber::SetTransacaoCartao(const RTransacaoCartao& transacao) {
    TransacaoCartao = transacao;
    // This flag makes GravaDocumento write the card columns. Filling the TransacaoCartao field
    // directly would leave it unset.
    PossuiTransacaoCartao = true;
}

// Copies the document's own fields without its instalments, client or apportionments, which Assign
// handles. Empresa is not copied, so the copy stays in its own company. The origin goes through
// SetIdOrigem so that a record already loaded is not kept for the new id.
void TContaReceber::CopiaCabecalho(const TContaReceber& o) {
    IdDocumento = o.IdDocumento;
    FIdTipo = o.FIdTipo;
    SetIdOrigem(o.FIdOrigem);
    IdFilial = o.IdFilial;
    Emissao = o.Emissao;
    Valor = o.Valor;
    IdCliente = o.IdCliente;
    Documento = o.Documento;
    Complemento = o.Complemento;
    Detalhe = o.Detalhe;
    Origem = o.Origem;
    Invalido = o.Invalido;
    IdPedido = o.IdPedido;
    IdRegistro = o.IdRegistro;
    IdRegistroForma = o.IdRegistroForma;
    IdConveniado = o.IdConveniado;
    IdImovelVenda = o.IdImovelVenda;
    QtdeParcela = o.QtdeParcela;
    Bloqueado = o.Bloqueado;
}

void TContaReceber::Assign(const TActiveRecord& source) {
    auto* o = dynamic_cast<const TContaReceber*>(&source);
    if (!o) {
        inherited::Assign(source);
        return;
    }
    // The source's getters load on demand and so are not const, although the document's stored
    // data is not altered by the copy.
    auto& outro = const_cast<TContaReceber&>(*o);
    // The header comes first because the getters called next use its ids to decide what to load.
    CopiaCabecalho(outro);
    GetTipoDocumento().Assign(outro.GetTipoDocumento());
    GetOrigem().Assign(outro.GetOrigem());
    GetCliente().Assign(outro.GetCliente());
    // The stored list does not own its items: it holds the same items as
    // the instalments, so it is rebuilt from them below.
    GetRateioCentroCusto().Assign(outro.GetRateioCentroCusto());
    GetRateioPatrimonio().Assign(outro.GetRateioPatrimonio());
    // The source may not have read its instalments yet; without this the copy would have none.
    outro.GaranteParcelas();
    // The list of stored instalments is emptied before the owner, so that it does not hold
    // pointers to deleted items.
    FParcelasGravadas->Clear();
    FParcelas->Clear();
    for (const auto& item : *outro.FParcelas) {
        auto copia = TParcelaReceber::CreateCopia(static_cast<const TParcelaReceber&>(*item));
        // Gives the copy this document as its link, and so the same id, which Adiciona requires
        // before it accepts an item.
        copia->SetDocumento(this);
        TParcelaReceber* p = copia.get();
        FParcelas->Adiciona(copia);
        bool gravada = false;
        for (const auto& g : *outro.FParcelasGravadas) {
            // Membership is decided by comparing pointers, not ids: an instalment counts as stored
            // when both lists of the source hold the same object.
            gravada = gravada || g.get() == item.get();
        }
        if (gravada) {
            // FParcelas already owns p. This second pointer exists just to fit the parameter, and
            // Adiciona releases it because the link set above makes it accept the item.
            std::unique_ptr<TParcelaReceber> ref(p);
            FParcelasGravadas->Adiciona(ref);
        }
    }
}

TPrimaryKey TContaReceber::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdDocumento", IdDocumento});
}

void TContaReceber::LoadFromDataSet(TMemDataSet& dataSet) {
    // The columns the row has: the readers' rows carry only some of them.
    for (const TColumnDef& coluna : TableSchema().Columns) {
        if (!coluna.Loads()) {
            continue;
        }
        // A field whose column is missing in the row keeps the value it had.
        if (TField* f = dataSet.FindField(coluna.Name)) {
            coluna.Set(this, f->Value());
        }
    }
    MarkLoaded();
    // Runs after the columns are set, because it needs IdDocumento for the link and Valor for the
    // base of the apportionment.
    CarregaCentrosCusto();

    Bloqueado = false;
    if (IdDocumento > 0) {
        // The document is locked when an instalment has a pending value other than its full value.
        // With 100.00 and 100.00 pending it stays open; with 60.00 pending it is locked.
        IQueryPtr q = NewQuery(Connection());
        q->SQL().SetText(
            "SELECT * FROM TRecParcela WHERE Empresa = :Empresa AND IdDocumento = :IdDocumento AND "
            "Valor<>ValorPendente ");
        q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
        q->ParamByName("IdDocumento").SetAsInteger(IdDocumento);
        q->Open();
        Bloqueado = !q->IsEmpty();
        // The second search, for instalments that have a row in TCOBBOLETO, is needed only when
        // the first has not already locked the document.
        if (!Bloqueado) {
            q->SQL().SetText(
                "SELECT * FROM TRecParcela P JOIN TCOBBOLETO B ON (B.empresa = P.EMPRESA AND B.IDPARCELA = "
                "P.IDPARCELA) WHERE P.Empresa = :Empresa AND P.IdDocumento = :IdDocumento ");
            q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
            q->ParamByName("IdDocumento").SetAsInteger(IdDocumento);
            q->Open();
            Bloqueado = !q->IsEmpty();
        }
    }
}

void TContaReceber::CarregaCentrosCusto() {
    if (ModuloAtivo(TModulo::CentroCusto)) {
        GetRateioCentroCusto().Carrega(VinculoCentroCusto(VinculoReceber, IdDocumento));
    }
}

void TContaReceber::Limpa() {
    IdDocumento = 0;
    IdImovelVenda = 0;
    // Cleared before FParcelas, which owns the objects this list may point to.
    FParcelasGravadas->Clear();
    FParcelas->Clear();
    Invalido = false;
    Bloqueado = false;
}

bool TContaReceber::CarregaPorId(int idDocumento) {
    // Emptied first, so after a failed search the document has id 0 and none of the earlier
    // instalments.
    Limpa();
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRecDocumento WHERE Empresa = :Empresa AND IdDocumento = :IdDocumento ");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdDocumento").SetAsInteger(idDocumento);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        return false;
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    // The state makes the next save an update, and it also lets GaranteParcelas read the stored
    // instalments, which it refuses for a document being inserted.
    State = rsEditing;
    return true;
}

std::unique_ptr<TContaReceber> TContaReceber::Localiza(int idDocumento) {
    auto conta = Create();
    if (!conta->CarregaPorId(idDocumento)) {
        return nullptr;
    }
    return conta;
}

TActiveRecord& TContaReceber::Refresh() {
    // The id is kept aside because Limpa sets it to 0.
    int id = IdDocumento;
    Limpa();
    CarregaPorId(id);
    return *this;
}

TParcelasReceber& TContaReceber::GetParcelas() {
    GaranteParcelas();
    return *FParcelas;
}

TParcelasReceber& TContaReceber::GetParcelasGravadas() {
    GaranteParcelas();
    return *FParcelasGravadas;
}

void TContaReceber::GaranteParcelas() {
    // A new document holds no stored instalments, even when a reader's row
    // gave it the id the document had in its source.
    if (IdDocumento > 0 && State != rsInserting && FParcelas->Count() == 0) {
        CarregaParcelas();
    }
}

// Reads the instalments for editing and puts each object in both lists. Rows that name this
// document as IdDocumentoOrigem are included, and the down payment, number 0, is left out.
void TContaReceber::CarregaParcelas() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT IdParcela, Valido FROM TRecParcela WHERE Empresa = :Empresa AND (IdDocumento = :IdDocumento OR "
        "IdDocumentoOrigem = :IdDocumentoOrigem) AND Parcela > 0 ORDER BY Parcela ");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdDocumento").SetAsInteger(IdDocumento);
    q->ParamByName("IdDocumentoOrigem").SetAsInteger(IdDocumento);
    q->Open();
    for (; !q->Eof(); q->DataSet().Next()) {
        // The link to this document is set before loading. Adiciona compares the linked document's
        // id, so a row found through IdDocumentoOrigem is accepted although its own IdDocumento
        // may differ.
        auto parcela = TParcelaReceber::CreateDocumento(this);
        parcela->Carrega(q->DataSet().FieldByName("IdParcela").AsInteger());
        TParcelaReceber* p = parcela.get();
        FParcelas->Adiciona(parcela);
        std::unique_ptr<TParcelaReceber> ref(p);
        FParcelasGravadas->Adiciona(ref);
    }
    if (FParcelas->Count() > 0) {
        // The first instalment's competence becomes the document's, from which AdicionaParcela
        // counts the following months.
        Competencia = FParcelas->GetParcela(0)->Competencia;
    }
}

// Reads the document's rows again into objects apart from those in FParcelas. GravaParcelas and
// ValidaCancelamento can then judge by what the database holds now, not by values changed in
// memory.
void TContaReceber::CarregaParcelasGravadas() {
    // The pointers go first; the objects they may refer to are destroyed when FGravadas is cleared
    // below.
    FParcelasGravadas->Clear();
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT IdParcela, Valido FROM TRecParcela WHERE Empresa = :Empresa AND IdDocumento = :IdDocumento AND "
        "Parcela > 0ORDER BY Parcela ");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdDocumento").SetAsInteger(IdDocumento);
    q->Open();
    // This list does not own its items; the stored instalments read here
    // are kept alive by FGravadas.
    FGravadas.clear();
    for (; !q->Eof(); q->DataSet().Next()) {
        auto parcela = TParcelaReceber::CreateDocumento(this);
        parcela->Carrega(q->DataSet().FieldByName("IdParcela").AsInteger());
        FGravadas.push_back(std::move(parcela));
        std::unique_ptr<TParcelaReceber> ref(FGravadas.back().get());
        FParcelasGravadas->Adiciona(ref);
    }
}

// Completes the instalment with the document's data and numbers it last. It counts only the
// instalments in memory, so on a loaded document call GetParcelas first if the new one has to
// follow the stored ones. Emissao, IdCliente, the type and Competencia should be set beforehand,
// as they are copied here.
void TContaReceber::AdicionaParcela(std::unique_ptr<TParcelaReceber> parcela) {
    // A null or zero instalment is dropped silently, and QtdeParcela does not count it.
    if (!parcela || parcela->Valor == Currency()) {
        return;
    }
    parcela->Emissao = Emissao;
    parcela->IdTipoDocumento = FIdTipo;
    parcela->IdCliente = IdCliente;
    if (Competencia.Year != 0 && Competencia.Month != 0) {
        // Taken before the instalment is added, so the first one gets an offset of 0. With the
        // document at 11/2024, the third instalment gets 01/2025.
        parcela->Competencia = IncMonthYear(Competencia, FParcelas->Count());
    } else {
        parcela->Competencia = {};
    }
    TParcelaReceber* p = parcela.get();
    if (FParcelas->Adiciona(parcela) < 0) {
        return;
    }
    // Counted after the addition, so numbers start at 1.
    p->Parcela = FParcelas->Count();
    QtdeParcela = FParcelas->Count();
}

void TContaReceber::AdicionaParcelas(const std::vector<RParcelaVencimento>& parcelas) {
    for (const auto& p : parcelas) {
        AdicionaParcela(TParcelaReceber::CreateVencimentoValor(p.Vencimento, p.Valor));
    }
}

bool TContaReceber::Save() {
    // Cleared on every save, so that an id generated by an earlier one does not make
    // SemParcelasGravadas true in this one.
    FIdNovo = false;
    bool valido = TActiveRecord::Save();
    // Deleting means cancelling: the rows stay and OnGravado is not called on this path.
    if (State == rsDeleting) {
        Cancela();
        return valido;
    }
    if (State == rsEditing && Bloqueado) {
        AtualizaCabecalho();
    } else {
        // Only a stored document has rows of its own to delete: the id a new
        // one holds may be its source's, which names another document here.
        if (State != rsInserting) {
            // What the previous save recorded is removed here, so that GravaCentrosCusto does not
            // add a second set to it.
            ExcluiCentrosCusto();
            ExcluiMovimentoContabil();
        }
        // The single instalment of a document without any is added before
        // the row is written, so that the row counts it too.
        if (State == rsInserting || State == rsEditing) {
            GaranteParcelas();
            if (FParcelas->Count() == 0) {
                AdicionaParcela(TParcelaReceber::CreateVencimentoValor(Emissao, Valor));
            }
        }
        // The order matters: the insert yields IdDocumento, which the down payment, the
        // instalments and the apportionment all carry.
        GravaDocumento();
        GravaEntrada();
        GravaParcelas();
        GravaCentrosCusto();
    }
    if (OnGravado) {
        OnGravado(*this);
    }
    return valido;
}

// The reduced update for a locked document. The value, client, type and instalments are left
// alone, because settlements or TCOBBOLETO rows already depend on them.
void TContaReceber::AtualizaCabecalho() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TRecDocumento");
    b.AddField("IdOrigem", FIdOrigem);
    b.AddField("IdFilial", IdFilial);
    b.AddField("Documento", Documento);
    b.AddField("Complemento", Complemento);
    b.AddField("Emissao", Emissao);
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdDocumento", IdDocumento);
    b.Execute();
}

void TContaReceber::ExcluiCentrosCusto() {
    RVinculoCentroCusto vinculo = VinculoCentroCusto(VinculoReceber, IdDocumento);
    ExcluiLancamentosCentroCusto(ULancamentoCentroCusto::LancamentoPatrimonio, vinculo);
    ExcluiLancamentosCentroCusto(ULancamentoCentroCusto::LancamentoCentroCusto, vinculo);
}

void TContaReceber::ExcluiMovimentoContabil() {
    // A document without an id has no entries to remove.
    if (IdDocumento == 0) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TPlcMovimento");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdRecDocumento", IdDocumento);
    b.Execute();
}

void TContaReceber::GravaDocumento() {
    if (State != rsInserting && State != rsEditing) {
        return;
    }
    TQueryBuilder& b = Builder();
    // Editing without an id falls to the insert branch as well.
    if (State == rsEditing && IdDocumento != 0) {
        b.Start(qkUpdate, "TRecDocumento");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdDocumento", IdDocumento);
    } else {
        // The id comes from the generator in one step with the row.
        b.Start(qkInsert, "TRecDocumento");
        b.AddField("Empresa", Empresa);
        b.AddGeneratedKey("IdDocumento", "TRecDocumento_Gen");
        // These origin links and the user are written on insert only, so changing them on a loaded
        // document has no effect on its row.
        b.AddField("IdRegistro", IdRegistro);
        if (IdRegistroForma > 0) {
            b.AddField("IdRegistroForma", IdRegistroForma);
        }
        b.AddField("IdPedido", IdPedido);
        b.AddField("IdImovelVenda", IdImovelVenda);
        b.AddField("Usuario", usuarioAtual());
    }
    b.AddField("IdCliente", IdCliente);
    b.AddField("IdConveniado", IdConveniado);
    b.AddField("IdOrigem", FIdOrigem);
    b.AddField("Origem", Origem);
    b.AddField("IdFilial", IdFilial);
    b.AddField("IdTipo", FIdTipo);
    b.AddField("Documento", Documento);
    b.AddField("Complemento", Complemento);
    b.AddField("Emissao", Emissao);
    b.AddField("Valor", Valor);
    b.AddField("valor_entrada", ValorEntrada);
    b.AddField("QtdeParcela", QtdeParcela);
    b.AddField("Valido", std::string(Invalido ? "N" : "S"));
    // Unless SetTransacaoCartao was called, the card columns are left out, and an update keeps
    // what the row has.
    if (PossuiTransacaoCartao) {
        static const char* const letras = "DCVFP-";
        b.AddField("TipoTransacao", int(TransacaoCartao.FormaCaptura));
        b.AddField("DebitoCredito", std::string(1, letras[std::min<int>(TransacaoCartao.Tipo, 5)]));
        b.AddField("Lote", TransacaoCartao.NumeroAutorizacao);
    }
    bool novo = b.Kind() != qkUpdate;
    b.Execute();
    if (novo) {
        IdDocumento = int32_t(b.GetReturningInteger());
        // Tells SemParcelasGravadas that the id was generated in this save.
        FIdNovo = true;
    }
}

bool TContaReceber::SemParcelasGravadas() {
    // A newly generated id normally has no instalments, and this confirms it, which spares the
    // delete in GravaEntrada and the reading in GravaParcelas. For a document that already had its
    // id the answer is false without a search.
    return FIdNovo && DovKeys::NoneStoredUnder(Connection(), "TRecParcela", "IdDocumento", IdDocumento);
}

void TContaReceber::GravaEntrada() {
    // The down payment is not updated in place: its row is deleted and written again, so setting
    // ValorEntrada to zero removes it.
    if (!SemParcelasGravadas()) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TRecParcela");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdDocumento", IdDocumento);
        b.AddWhere("Parcela", 0);
        b.Execute();
    }
    if (ValorEntrada > Currency()) {
        auto entrada = TParcelaReceber::Create();
        entrada->Empresa = Empresa;
        entrada->IdDocumento = IdDocumento;
        entrada->IdTipoDocumento = FIdTipo;
        entrada->Parcela = 0;
        entrada->Valor = ValorEntrada;
        // Stored as fully settled on the issue date: a down payment of 50.00 gives instalment 0
        // with 50.00 due and 50.00 settled. Number 0 keeps it out of the readers, which ask for
        // Parcela above 0.
        entrada->ValorBaixado = ValorEntrada;
        entrada->Vencimento = Emissao;
        entrada->UltimoRecebimento = Emissao;
        entrada->IdRegistro = IdRegistro;
        entrada->IdCliente = IdCliente;
        entrada->Save();
    }
}

// Brings the stored rows in line with the list in memory, position by position. With three stored
// and two in memory, the first two are updated and the third is deleted; with one stored and three
// in memory, the first is updated and two are inserted. Reordering the list therefore moves values
// between existing rows.
void TContaReceber::GravaParcelas() {
    if (State != rsInserting && State != rsEditing) {
        return;
    }
    GaranteParcelas();
    // When Valor is zero, AdicionaParcela drops this instalment too, and the document ends up with
    // none.
    if (FParcelas->Count() == 0) {
        AdicionaParcela(TParcelaReceber::CreateVencimentoValor(Emissao, Valor));
    }
    if (SemParcelasGravadas()) {
        FParcelasGravadas->Clear();
        FGravadas.clear();
    } else {
        CarregaParcelasGravadas();
    }
    int novas = FParcelas->Count();
    int gravadas = FParcelasGravadas->Count();
    int n = std::max(novas, gravadas);
    for (int i = 0; i < n; ++i) {
        TParcelaReceber* nova = i < novas ? FParcelas->GetParcela(i) : nullptr;
        TParcelaReceber* gravada = i < gravadas ? FParcelasGravadas->GetParcela(i) : nullptr;
        if (!nova) {
            // Exclui refuses a row that has settlements, so shortening the list fails if a surplus
            // instalment was already paid in part.
            gravada->Exclui();
        } else if (!gravada) {
            // The document may have received its id only in this save, so the links are filled in
            // here and not when the instalment was added.
            nova->Parcela = i + 1;
            nova->IdDocumento = IdDocumento;
            nova->IdCliente = IdCliente;
            nova->IdConveniado = IdConveniado;
            nova->IdRegistro = IdRegistro;
            nova->Save();
        } else {
            // A value equal to what is settled is accepted: with 100.00 settled, 100.00 passes and
            // 99.99 is refused.
            if (nova->Valor < gravada->ValorBaixado) {
                if (n == 1) {
                    throw EValidationError("O novo valor do documento é menor que o valor já baixado.");
                }
                throw EValidationError(
                    SysUtils::Format("O valor da parcela %.3d é menor que o valor ja baixado.", {gravada->Parcela}));
            }
            // The row is found by the stored instalment's id, not the new one's. Its number and
            // settled amount are not touched.
            TQueryBuilder& b = Builder();
            b.Start(qkUpdate, "TRecParcela");
            b.AddField("IdCliente", IdCliente);
            b.AddField("IdConveniado", IdConveniado);
            b.AddField("IdTipoDocumento", FIdTipo);
            b.AddField("Vencimento", nova->Vencimento);
            b.AddField("Competencia", competenciaTexto(nova->Competencia));
            b.AddField("Valor", nova->Valor);
            b.AddField("NossoNumero", nova->NossoNumero);
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdParcela", gravada->IdParcela);
            b.Execute();
        }
    }
}

void TContaReceber::GravaCentrosCusto() {
    // Testing the pointer avoids creating an empty apportionment just to find that there is
    // nothing to save.
    if (!FRateioCentroCusto || FRateioCentroCusto->GetQuantidade() == 0) {
        return;
    }
    // The link is set now because a new document had no id when its apportionment was filled in.
    FRateioCentroCusto->Vinculo = VinculoCentroCusto(VinculoReceber, IdDocumento);
    FRateioCentroCusto->ClienteFornecedor = GetCliente().NomeComFantasia();
    FRateioCentroCusto->Observacao = Complemento;
    FRateioCentroCusto->Data = Emissao;
    FRateioCentroCusto->Save();
}

// The check comes first, since it raises an error before anything is reversed. The event is
// published last, so its listeners find the down payment already reversed and the entries removed.
void TContaReceber::Cancela() {
    ValidaCancelamento();
    EstornaEntrada();
    ExcluiCentrosCusto();
    ExcluiMovimentoContabil();
    EventBus().Publish(std::make_unique<TEventoCancelamentoContaReceber>(*this));
}

// Besides checking, this is the step that marks the document's row as not valid. The down payment
// does not block it, although it is stored as settled, because the rows read here exclude number
// 0.
void TContaReceber::ValidaCancelamento() {
    CarregaParcelasGravadas();
    for (int i = 0; i < FParcelasGravadas->Count(); ++i) {
        TParcelaReceber* p = FParcelasGravadas->GetParcela(i);
        // Tested before the settled amount, so an instalment that has both gets the more specific
        // message.
        if (p->ValorRenegociado > Currency()) {
            throw EValidationError("Não é possível cancelar! Existem parcelas renegociadas");
        }
        if (p->ValorBaixado > Currency()) {
            throw EValidationError("Não é possível cancelar! Existem baixas em parcelas");
        }
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TRecDocumento");
    b.AddField("Valido", std::string("N"));
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdDocumento", IdDocumento);
    b.Execute();
}

// ---------------------------------------------------------------------------
// TCrediario

void TCrediario::Initialize() {
    ItemClass = TParcelaReceber::ClassInfo();
    // Starts with the default document type from the system parameters; the caller may replace it
    // before Grava.
    IdTipo = ValorParametro(TParametroEnum::RecTipoDocumentoPadrao).AsInteger();
}

void TCrediario::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    // The header is copied only from another TCrediario; from any other list of instalments this
    // one takes the items alone.
    if (auto* o = dynamic_cast<const TCrediario*>(source)) {
        IdTipo = o->IdTipo;
        IdDocumento = o->IdDocumento;
        IdPedido = o->IdPedido;
        IdCliente = o->IdCliente;
        IdRegistro = o->IdRegistro;
        Documento = o->Documento;
        Complemento = o->Complemento;
        Origem = o->Origem;
    }
}

int TCrediario::Adiciona(std::unique_ptr<TParcelaReceber> parcela) {
    // Kept because the unique pointer is empty after the next line, while the number can be set
    // only once the item is counted.
    TParcelaReceber* p = parcela.get();
    int indice = Add(std::unique_ptr<TActiveRecord>(parcela.release()));
    p->Parcela = Count();
    return indice;
}

double TCrediario::GetTotal() const {
    // Added up as Currency and converted once at the end, so the parts are not rounded as floating
    // point.
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        total += GetParcela(i)->Valor;
    }
    return total.ToDouble();
}

void TCrediario::Grava() {
    // A list that is empty or adds up to zero or less writes nothing and raises no error.
    if (!(GetTotal() > 0)) {
        return;
    }
    GravaDocumento();
    GravaParcelas();
}

void TCrediario::GravaDocumento() {
    // The id is drawn before the insert and kept in the field, where GravaParcelas picks it up for
    // the instalments. Each call draws a new one, so calling Grava twice writes two documents.
    IdDocumento = int32_t(GenId("TRecDocumento_Gen"));
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TRecDocumento");
    b.AddField("Empresa", CodigoEmpresaAtual());
    b.AddField("IdDocumento", IdDocumento);
    b.AddField("IdCliente", IdCliente);
    b.AddField("IdTipo", IdTipo);
    b.AddField("Documento", Documento);
    b.AddField("Complemento", Complemento);
    b.AddField("Valor", Currency(GetTotal()));
    b.AddField("QtdeParcela", Count());
    // The change applies to the stored text only; the Origem field keeps "IMO".
    b.AddField("Origem", Origem == "IMO" ? std::string("ENT") : Origem);
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("Usuario", usuarioAtual());
    b.Execute();
}

// Reverses the settlement of the down payment, if one is still valid. It looks for instalment 0
// through the settlement tables and takes the first match; without a match there is nothing to
// undo.
void TContaReceber::EstornaEntrada() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT FIRST 1 Bxa.IdBaixa, Bxa.IdRegistro FROM TRecBaixaParcela BxaPar JOIN TRecParcela Par ON "
        "Par.Empresa = BxaPar.Empresa AND Par.IdParcela = BxaPar.IdParcela JOIN TRecBaixa Bxa ON Bxa.Empresa = "
        "BxaPar.Empresa AND Bxa.IdBaixa = BxaPar.IdBaixa WHERE Par.Empresa = :Empresa AND Par.IdDocumento = "
        ":IdDocumento AND Par.Parcela = 0 AND Bxa.Valido = 'S' ");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdDocumento").SetAsInteger(IdDocumento);
    q->Open();
    if (q->IsEmpty()) {
        return;
    }
    int idBaixa = q->DataSet().FieldByName("IdBaixa").AsInteger();
    int idRegistro = q->DataSet().FieldByName("IdRegistro").AsInteger();
    if (idBaixa > 0) {
        TBaixaDeContaReceber::Estorna(idBaixa, idRegistro);
    }
}

void TCrediario::GravaParcelas() {
    int n = Count();
    for (int i = 1; i <= n; ++i) {
        TParcelaReceber& parcela = *GetParcela(i - 1);
        parcela.IdTipoDocumento = IdTipo;
        parcela.IdDocumento = IdDocumento;
        parcela.IdCliente = IdCliente;
        // Numbers are given again from the position, so they run from 1 to n even if the list
        // changed after Adiciona set them.
        parcela.Parcela = i;
        parcela.IdRegistro = IdRegistro;
        // Must come before GravaForma, which stores the IdParcela that this save generates.
        parcela.Save();
        GravaForma(parcela, i, n);
    }
}

void TCrediario::GravaForma(const TParcelaReceber& parcela, int i, int n) {
    auto forma = TFormaRegistro::Create();
    // The second of three instalments is described as "Parcela (002/003)".
    forma->Descricao = SysUtils::Format("Parcela (%.3d/%.3d)", {i, n});
    forma->TipoForma = 4;
    forma->TipoValor = 2;
    forma->IdPedido = IdPedido;
    forma->IdParcela = parcela.IdParcela;
    forma->QtdeParcela = n;
    forma->Vencimento = parcela.Vencimento;
    forma->Valor = parcela.Valor;
    forma->IdRegistro = IdRegistro;
    forma->Save();
}

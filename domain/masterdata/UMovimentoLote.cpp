/*
 * Stores and loads the movements of product batches. The schema ties each record to its row,
 * turning the origin and status enumerations into short text codes and back, and reads come from
 * the movement joined to its batch, always for the current company. Saving decides between insert
 * and update by the id, and saving a return also updates the movement it came from.
 * NovoMovimentoLote creates the records for lists and returns, so that a class placed in
 * ClasseMovimentoLote is used there too.
 */
#include "domain/masterdata/UMovimentoLote.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>
#include <cmath>
#include <string_view>

namespace {

// Here and in CodigosStatus the position is the enumeration's numeric value, so the order must
// follow the enumeration: "AJU" is 1, "DEV" is 3. Reordering would change the meaning of stored
// rows.
constexpr std::array<std::string_view, 4> CodigosOrigem{"MVT", "AJU", "GPC", "DEV"};
constexpr std::array<std::string_view, 6> CodigosStatus{"V", "R", "P", "C", "I", "D"};

const char* const Tabela = "TEstProdutoMovimentoLote";

// The movement rows joined to their batch rows.
const char* const SqlMovimentoComLote =
    "SELECT m.*, l.* FROM TEstProdutoLote l JOIN TEstProdutoMovimentoLote m "
    "  ON (m.EMPRESA = l.Empresa AND m.IDPRODUTO = l.IdProdutoPrincipal AND m.LOTE = l.Lote) ";

// Marked noreturn because indiceDoCodigo ends with this call and has no value to return there.
[[noreturn]] void codigoDesconhecido() {
    throw EConvertError("Falha na conversão. Elemento não encontrado no Enumerador!");
}

template <size_t N>
uint8_t indiceDoCodigo(const std::array<std::string_view, N>& codigos, const std::string& codigo) {
    // Blanks around the code are dropped, so "P  " gives 2 among the status codes. Letter case
    // counts, and an empty code throws like an unknown one.
    std::string procurado = SysUtils::Trim(codigo);
    for (size_t i = 0; i < N; ++i) {
        if (codigos[i] == procurado) {
            return uint8_t(i);
        }
    }
    codigoDesconhecido();
}

template <size_t N>
std::string codigoDoIndice(const std::array<std::string_view, N>& codigos, uint8_t indice) {
    // Stops an enumeration value outside the table, such as 4 for an origin, before it is used as
    // an index.
    if (indice >= N) {
        codigoDesconhecido();
    }
    return std::string(codigos[indice]);
}

// Quantities are read as whole numbers.
double inteiro(double valor) { return double(Variant(valor).AsInteger()); }

}  // namespace

std::string OrigemMovimentoLoteToStr(TOrigemMovimentoLote origem) { return codigoDoIndice(CodigosOrigem, origem); }

TOrigemMovimentoLote StrToOrigemMovimentoLote(const std::string& codigo) {
    return TOrigemMovimentoLote(indiceDoCodigo(CodigosOrigem, codigo));
}

std::string StatusMovimentoLoteToStr(TStatusMovimentoLote status) { return codigoDoIndice(CodigosStatus, status); }

TStatusMovimentoLote StrToStatusMovimentoLote(const std::string& codigo) {
    return TStatusMovimentoLote(indiceDoCodigo(CodigosStatus, codigo));
}

// ---------------------------------------------------------------------------
// TMovimentoLote

const TRecordSchema<TMovimentoLote>& TMovimentoLote::Schema() {
    using M = TMovimentoLote;
    // Built once, on the first call, and shared by all records. Empresa and IdUsuario have no
    // field in the record: functions supply them from the current company and user, with 0 when
    // there is no user. QtdeSngpc likewise repeats Qtde.
    static const TRecordSchema<TMovimentoLote> schema{
        Tabela,
        {ColFn<M>("Empresa", [](M&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdMovimentoLote", &M::IdMovimentoLote, Key),
         ColFn<M>(
             "IdUsuario", [](M&) { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }, uint32_t(InsertOnly)),
         Col("IdMovimentoLoteOrigem", &M::IdMovimentoLoteOrigem),
         Col("Qtde", &M::Qtde, Same, inteiro),
         ColFn<M>("QtdeSngpc", [](M& m) { return m.Qtde; }),
         Col("QtdeDevolvida", &M::QtdeDevolvida, Same, inteiro, NotCopied),
         Col("Origem", &M::Origem, OrigemMovimentoLoteToStr, StrToOrigemMovimentoLote),
         Col("Status", &M::Status, StatusMovimentoLoteToStr, StrToStatusMovimentoLote),
         Col("IdProduto", &M::IdProduto),
         Col("IdMovimento", &M::IdMovimento),
         Col("IdInventario", &M::IdInventario),
         Col("IdPedido", &M::IdPedido),
         Col("IdNotaEntrada", &M::IdNotaEntrada, NotCopied),
         Col("DataMovimento", &M::DataMovimento, NotCopied),
         Col("Lote", &M::Lote, &TLote::Lote),
         // Loaded too, so that a movement loaded and saved again (the origin
         // of a return) keeps its Tipo instead of writing 0 over it.
         Col("Tipo", &M::Tipo, NotCopied | Optional),
         Col("TipoMovimento", &M::TipoMovimento, NotCopied),
         // From the joined batch row.
         Col("Fabricacao", &M::Lote, &TLote::Fabricacao, ReadOnly | Optional),
         Col("Vencimento", &M::Lote, &TLote::Vencimento, ReadOnly | Optional),
         Col("Saldo", &M::Lote, &TLote::Saldo, ReadOnly | Optional)}};
    return schema;
}

// The batch is copied into the movement, so later changes to lote do not reach it.
std::unique_ptr<TMovimentoLote> TMovimentoLote::CreateDoLote(const TLote& lote) {
    auto movimento = Create();
    movimento->Lote = lote;
    return movimento;
}

// Sets fewer fields than Limpa and, unlike it, dates the movement with the server's time.
void TMovimentoLote::Initialize() {
    IdMovimentoLote = 0;
    QtdeDevolvida = 0;
    Status = smlV;
    DataMovimento = ServerNow();
}

void TMovimentoLote::Load(int id) {
    TSQLQuery& q = Query();
    q.Close();
    // Ids are counted per company: the current company's row is meant.
    q.SQL().SetText(std::string(SqlMovimentoComLote) +
                    "WHERE m.Empresa = :Empresa AND m.IdMovimentoLote = :IdMovimentoLote ");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdMovimentoLote").SetAsInteger(id);
    // The SQL is an inner join, so a movement whose batch row does not exist is also reported as
    // not found.
    if (!OpenDataSet(q)) {
        throw ERecordNotFound(SysUtils::Format("Movimento de lote de código %d não encontrado.", {id}));
    }
    LoadFromDataSet(q.DataSet());
}

void TMovimentoLote::CarregaAbsoluto(TMemDataSet& dataSet) {
    LoadFromDataSet(dataSet);
    // A row with Qtde -5 is held as 5; the sign is lost in the record, and saving it would write
    // the positive quantity.
    Qtde = std::fabs(Qtde);
}

// Both checks run, so the caller gets all the messages at once, and clearing first removes those
// of an earlier call. Only a quantity of zero is refused; a negative one passes.
bool TMovimentoLote::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (Lote.Lote.empty()) {
        erros.Add("É necesssário definir para qual lote será a movimentação");
    }
    if (Qtde == 0) {
        erros.Add("É necessário definir a quantidade movimentada do lote");
    }
    return erros.Count() == 0;
}

void TMovimentoLote::AssignNewKey() { IdMovimentoLote = NextId(Tabela, "IdMovimentoLote", CodigoEmpresaAtual()); }

bool TMovimentoLote::Save() {
    // The id decides, whatever the record's state says.
    State = IdMovimentoLote == 0 ? rsInserting : rsEditing;
    bool valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    // A return of 3 units writes 3 into QtdeDevolvida of the movement named by
    // IdMovimentoLoteOrigem, replacing the value there. That id must exist in the current company,
    // because Load throws otherwise.
    if (Origem == omlDevolucao) {
        std::unique_ptr<TMovimentoLote> origem = UMovimentoLote::NovoMovimentoLote();
        origem->Load(IdMovimentoLoteOrigem);
        origem->QtdeDevolvida = Qtde;
        // Runs this same method on the origin, so an origin that is itself a return updates its
        // own origin in turn.
        origem->Save();
    }
    return valido;
}

// Returns the record to an empty state for reuse; the date becomes an empty one, not the current
// time as in Initialize.
void TMovimentoLote::Limpa() {
    Lote = TLote{};
    IdMovimentoLote = 0;
    IdMovimentoLoteOrigem = 0;
    Tipo = 0;
    DataMovimento = TDateTime();
    Origem = omlMovimento;
    Status = smlV;
    IdProduto = 0;
    Qtde = 0;
    QtdeDevolvida = 0;
    IdMovimento = 0;
    TipoMovimento = 0;
    IdPedido = 0;
    IdInventario = 0;
    IdNotaEntrada = 0;
}

// ---------------------------------------------------------------------------
// UMovimentoLote

namespace UMovimentoLote {

// Can be pointed at a descendant of TMovimentoLote to change what NovoMovimentoLote creates.
TActiveRecordClass ClasseMovimentoLote = TMovimentoLote::ClassInfo();

std::unique_ptr<TMovimentoLote> NovoMovimentoLote() {
    // A null class falls back to TMovimentoLote.
    TActiveRecordClass classe = ClasseMovimentoLote != nullptr ? ClasseMovimentoLote : TMovimentoLote::ClassInfo();
    std::unique_ptr<TActiveRecord> feito = classe->Create();
    // The class is only known to create some active record, so the type is checked here. On the
    // throw below, feito still owns the object and frees it.
    auto* movimento = dynamic_cast<TMovimentoLote*>(feito.get());
    if (movimento == nullptr) {
        throw DovInvalidArgument("A classe " + classe->ClassName() + " não é um movimento de lote");
    }
    // Ownership passes to the returned pointer only after the check, so there is one owner at each
    // point.
    feito.release();
    return std::unique_ptr<TMovimentoLote>(movimento);
}

// Returns the query already open. Its rows carry the batch columns too, which LoadFromDataSet uses
// for the manufacture date, expiry date and balance.
IQueryPtr AbreMovimentosDoMovimento(int32_t idMovimento, TSQLConnection* connection) {
    IQueryPtr q = NewQuery(connection);
    q->SQL().SetText(std::string(SqlMovimentoComLote) + "WHERE m.Empresa=:Empresa AND m.IdMovimento=:IdMovimento");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdMovimento").SetAsInteger(idMovimento);
    q->Open();
    return q;
}

// Replaces the list's contents; with no rows for the movement the list ends up empty.
void TLotesUtilizados::CarregaDoMovimento(int32_t idMovimento) {
    Clear();
    IQueryPtr q = AbreMovimentosDoMovimento(idMovimento);
    // A reference into the query's own rows, so q must live until the loop ends.
    TMemDataSet& linhas = q->DataSet();
    linhas.First();
    while (!linhas.Eof()) {
        std::unique_ptr<TMovimentoLote> movimento = NovoMovimentoLote();
        movimento->LoadFromDataSet(linhas);
        Add(std::move(movimento));
        linhas.Next();
    }
}

// Appends to what the list already holds, giving it separate objects. origem must be another list:
// Count is read on each pass and would grow with each addition.
void TLotesUtilizados::AdicionaCopias(const TLotesUtilizados& origem) {
    for (int i = 0; i < origem.Count(); ++i) {
        std::unique_ptr<TMovimentoLote> copia = NovoMovimentoLote();
        copia->Assign(*origem.GetItem(i));
        Add(std::move(copia));
    }
}

// Takes ownership of the movement and returns its zero-based position: 0 for the first one.
int TLotesUtilizados::Add(std::unique_ptr<TMovimentoLote> movimento) {
    FItens.push_back(std::move(movimento));
    return int(FItens.size()) - 1;
}

}  // namespace UMovimentoLote

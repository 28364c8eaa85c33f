/*
 * Stores cheques, their movement history and the lists through which registers receive and use
 * them. For received cheques, GravaCheques saves a payment form, then the cheque, then a movement,
 * each step needing the id produced by the one before. For used cheques, Grava writes a negative
 * form and a movement for cheques that already exist, without saving the cheque itself. The lists
 * cache their totals and recalculate them when cheques are added, cleared or assigned, so changing
 * a cheque in place leaves the totals as they were until Recalcula runs.
 */
#include "domain/finance/UCheque.h"

#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/CMC7.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cctype>

namespace UCheque {

// Kinds outside these four give an empty text. It is a starting value: both lists that save
// movements put their own Historico over it.
std::string HistoricoPadrao(uint8_t idMovimentoTipo) {
    switch (idMovimentoTipo) {
        case mtDigitacao:
            return "Entrada de cheque através de digitação";
        case mtTransferenciaCaixa:
            return "Transferência de cheque para caixa de trabalho";
        case mtTransferenciaControle:
            return "Transferência de cheque para controle de cheque";
        case mtCancelamentoSangria:
            return "Cancelamento de sangria";
        default:
            return {};
    }
}

}  // namespace UCheque

namespace {

constexpr const char* GeradorCheque = "TRecCheque_Gen";
constexpr const char* GeradorMovimento = "TRecChequeMovimento_Gen";
// A cheque typed in by hand.
constexpr const char* OrigemDigitacao = "DIG";

// Keeps letters as well as digits, so "12.345-X" becomes "12345X". The cast to unsigned char is
// required, because isalnum is undefined for the negative values that accented characters can have
// in a plain char.
std::string LetrasEDigitos(std::string_view texto) {
    std::string saida;
    for (char c : texto) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            saida += c;
        }
    }
    return saida;
}

// The description of a cheque's form and its value class, by due kind.
void DescreveForma(TFormaRegistro& forma, const std::string& prefixo, const TCheque& cheque) {
    // Whatever is not "V", an empty Tipo included, counts as a term cheque. TCheques::Recalcula
    // divides its totals by the same test, so the two must change together.
    if (cheque.Tipo == "V") {
        forma.Descricao = prefixo + " com cheque a vista";
        forma.TipoValor = UFormaRegistro::tvChequeAVista;
    } else {
        forma.Descricao = prefixo + " com cheque a prazo";
        forma.TipoValor = UFormaRegistro::tvChequeAPrazo;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TCheque

const TRecordSchema<TCheque>& TCheque::Schema() {
    // CpfCnpj and Telefone lose their punctuation on the way to the database and are read back as
    // stored: a document typed as 12.345-6 returns as 123456 after a save and a load. Columns
    // marked WriteOnly are not filled by a load.
    static const TRecordSchema<TCheque> schema{
        "TRecCheque",
        // The company is the current one's: neither read back nor copied.
        {ColFn<TCheque>("Empresa", [](TCheque&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdCheque", &TCheque::IdCheque, Key), Col("CMC7", &TCheque::CMC7), Col("Comp", &TCheque::Comp),
         Col("Banco", &TCheque::Banco), Col("Agencia", &TCheque::Agencia), Col("Conta", &TCheque::Conta),
         Col("Numero", &TCheque::Numero), Col("Tipo", &TCheque::Tipo), Col("Emissao", &TCheque::Emissao),
         Col("Vencimento", &TCheque::Vencimento), Col("Valor", &TCheque::Valor),
         Col("IdPeriodo", &TCheque::IdPeriodo), Col("IdRegistro", &TCheque::IdRegistro),
         Col("IdRegistroForma", &TCheque::IdRegistroForma), Col("IdConta", &TCheque::IdConta),
         Col("Origem", &TCheque::Origem), Col("Situacao", &TCheque::Situacao),
         Col("Localizacao", &TCheque::Localizacao), Col("IdUltimoMovimento", &TCheque::IdUltimoMovimento),
         Col("IdQuitacao", &TCheque::IdQuitacao, WriteOnly), Col("Terceiro", &TCheque::Terceiro),
         Col("IdCliente", &TCheque::TitularCheque, &TTitularCheque::IdCliente),
         Col("Titular", &TCheque::TitularCheque, &TTitularCheque::Titular),
         ColFn<TCheque>(
             "CpfCnpj", [](TCheque& c) { return LetrasEDigitos(c.TitularCheque.CpfCnpj); },
             [](TCheque& c, const Variant& v) { c.TitularCheque.CpfCnpj = v.IsNull() ? std::string() : v.AsString(); }),
         Col("RGIE", &TCheque::TitularCheque, &TTitularCheque::RGIE, WriteOnly),
         ColFn<TCheque>(
             "Telefone", [](TCheque& c) { return DigitsOnly(c.TitularCheque.Telefone); },
             [](TCheque& c, const Variant& v) { c.TitularCheque.Telefone = v.IsNull() ? std::string() : v.AsString(); })},
        // Only inserting and editing write; nothing deletes through a save.
        {.Deletes = false}};
    return schema;
}

void TCheque::Initialize() {
    inherited::Initialize();
    Emissao = SysUtils::Now();
    // Assigned directly, so Tipo is not derived here; that happens when a due date is given
    // through SetVencimento.
    Vencimento = SysUtils::Now();
}

std::unique_ptr<TCheque> TCheque::CreateDataSet(TMemDataSet& dataSet) {
    auto cheque = Create();
    cheque->LoadFromDataSet(dataSet);
    return cheque;
}

// Unlike TCentroCusto::Localiza, a missing cheque is not turned into nullptr: the ERecordNotFound
// raised by Load passes to the caller. An id of 0 gives a cheque without data.
std::unique_ptr<TCheque> TCheque::Localiza(int idCheque) {
    auto cheque = Create();
    cheque->Load(idCheque);
    return cheque;
}

void TCheque::Load(int idCheque) {
    // Set before the read, so the object keeps the requested id even when Load throws. With 0 the
    // method stops after this and the other fields stay as they were.
    IdCheque = idCheque;
    if (idCheque == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRecCheque WHERE Empresa = :Empresa AND IdCheque = :IdCheque");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdCheque").SetAsInteger(idCheque);
    if (!OpenDataSet(query)) {
        // The query has to be given back before the throw, since the release further down is not
        // reached on this path.
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Cheque não encontrado !!! (Id: %d)", {idCheque}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

// Copies field by field instead of through the schema. IdConta, Situacao, IdQuitacao and the
// holder's RGIE are not copied, so the destination keeps its own. A destination of another class
// is left untouched, without an error.
void TCheque::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TCheque*>(&dest);
    if (!outro) {
        return;
    }
    outro->IdCheque = IdCheque;
    outro->IdPeriodo = IdPeriodo;
    outro->IdRegistro = IdRegistro;
    outro->IdRegistroForma = IdRegistroForma;
    outro->IdUltimoMovimento = IdUltimoMovimento;
    // Goes before the bank fields because SetCMC7 overwrites them with the decoded ones. The
    // assignments that follow restore the source's values, which may have been corrected by hand.
    outro->SetCMC7(CMC7);
    outro->Comp = Comp;
    outro->Banco = Banco;
    outro->Agencia = Agencia;
    outro->Conta = Conta;
    outro->Numero = Numero;
    outro->Emissao = Emissao;
    outro->SetVencimento(Vencimento);
    // Must follow SetVencimento, which works out Tipo against today's date. A cheque taken as "P"
    // whose due date has since passed would otherwise become "V" in the copy.
    outro->Tipo = Tipo;
    outro->Valor = Valor;
    outro->Terceiro = Terceiro;
    outro->Localizacao = Localizacao;
    outro->Origem = Origem;
    outro->TitularCheque.IdCliente = TitularCheque.IdCliente;
    outro->TitularCheque.Titular = TitularCheque.Titular;
    outro->TitularCheque.CpfCnpj = TitularCheque.CpfCnpj;
    outro->TitularCheque.Telefone = TitularCheque.Telefone;
}

bool TCheque::Save() {
    // Noted before the base save, which may change State; afterwards it could no longer be relied
    // on to tell an insert from an edit.
    const bool inserindo = State == rsInserting;
    const bool resultado = inherited::Save();
    if (inserindo) {
        // Runs after the insert because the movement copies IdCheque, which a new cheque receives
        // only while being saved.
        GeraMovimentoDigitacao();
    }
    return resultado;
}

void TCheque::AssignNewKey() { IdCheque = GenIdAutoCreate(GeradorCheque); }

void TCheque::PrepareWrite() {}

void TCheque::GeraMovimentoDigitacao() {
    // Cheques of any other origin get no movement from Save; the code that registers them writes
    // it, as GravaCheques does.
    if (Origem != OrigemDigitacao) {
        return;
    }
    auto movimento = TMovimentoCheque::Create(UCheque::mtDigitacao, this);
    // The movement is dated by the cheque's issue, while DataHora keeps the moment the movement
    // object was created.
    movimento->DataMovimento = Emissao;
    movimento->Save();
}

std::string TCheque::ToString() const {
    return SysUtils::Format("Cheque Nº \"%s\" Banco \"%s\" Ag \"%s\" Conta \"%s\" Valor %f",
                            {Numero, Banco, Agencia, Conta, Valor});
}

void TCheque::SetVencimento(TDateTime data) {
    Vencimento = data;
    // Date() is today at midnight, and the comparison includes the time of day. If today is 45000,
    // then 45000 gives "V" and 45001 gives "P", but 45000.5, today at noon, gives "P" too.
    Tipo = double(SysUtils::Date()) < double(data) ? "P" : "V";
}

// Fills the holder's data from a customer but leaves IdCliente alone, so the caller sets it, as
// GravaCheques does.
void TCheque::SetTitular(const TCliente& cliente) {
    auto& c = const_cast<TCliente&>(cliente);
    TitularCheque.CpfCnpj = c.CPFCNPJ;
    TitularCheque.RGIE = c.RG.Numero;
    TitularCheque.Titular = c.Nome;
    TEndereco& principal = c.Endereco();
    // The main address's telephone comes first; the mobile number stands in when that is empty.
    TitularCheque.Telefone = principal.Telefone.empty() ? principal.Celular : principal.Telefone;
}

void TCheque::SetCMC7(const std::string& cmc7) {
    CMC7 = SysUtils::Trim(cmc7);
    // An empty line clears CMC7 but keeps Banco, Agencia, Conta and the rest, so a cheque typed
    // without the line does not lose its data.
    if (CMC7.empty()) {
        return;
    }
    const std::string_view linha(CMC7);
    // substr throws when the start lies beyond the end of the text, so a group that begins there
    // becomes an empty view. A group that is merely short is cut at the end.
    auto grupo = [&](size_t inicio, size_t tamanho) {
        return inicio < linha.size() ? linha.substr(inicio, tamanho) : std::string_view();
    };
    // The groups take characters 0 to 7, 8 to 17 and 18 to 29. A line of 20 characters therefore
    // yields groups of 8, 10 and 2, and anything from the 31st character on is ignored.
    const CMC7::TCMC7 campos = CMC7::Decodifica(grupo(0, 8), grupo(8, 10), grupo(18, 12));
    Comp = campos.Comp;
    Banco = campos.Banco;
    Agencia = campos.Agencia;
    Conta = campos.Conta;
    Numero = campos.Numero;
}

void TCheque::ExcluiComMovimentos() {
    // Movements go first because they refer to the cheque; in the other order they would for a
    // moment point at a row that is gone. The schema turns off deleting through Save, so cheques
    // are removed here. The object in memory is not changed.
    for (const char* tabela : {"TRecChequeMovimento", "TRecCheque"}) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, tabela);
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdCheque", IdCheque);
        b.Execute();
    }
}

// ---------------------------------------------------------------------------
// TChqMovimentoTipo

const TRecordSchema<TChqMovimentoTipo>& TChqMovimentoTipo::Schema() {
    static const TRecordSchema<TChqMovimentoTipo> schema{
        "TRecChequeMovimentoTipo",
        {Col("IdMovimentoTipo", &TChqMovimentoTipo::IdMovimentoTipo, Key),
         Col("Descricao", &TChqMovimentoTipo::Descricao), Col("Localizacao", &TChqMovimentoTipo::Localizacao)}};
    return schema;
}

// No company in the condition: movement kinds are shared by all companies, and the table's key is
// the kind's number alone.
void TChqMovimentoTipo::Load(int idMovimentoTipo) {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRecChequeMovimentoTipo Chq WHERE IdMovimentoTipo = :IdMovimentoTipo");
    query.ParamByName("IdMovimentoTipo").SetAsInteger(idMovimentoTipo);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Tipo de movimento %d não encontrado.", {idMovimentoTipo}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

// ---------------------------------------------------------------------------
// TMovimentoCheque

std::unique_ptr<TMovimentoCheque> TMovimentoCheque::Create(uint8_t idMovimentoTipo, const TCheque* cheque) {
    // Copies the cheque's ids as they are at this moment, so a new cheque has to be saved first.
    // Without a cheque the ids are left for the caller to fill, as GravaLista does. A kind other
    // than 0 is looked up in the database, and an unknown one throws before there is a movement.
    auto movimento = Create();
    movimento->SetIdMovimentoTipo(idMovimentoTipo);
    movimento->Historico = UCheque::HistoricoPadrao(idMovimentoTipo);
    if (cheque) {
        movimento->IdCheque = cheque->IdCheque;
        movimento->IdPeriodo = cheque->IdPeriodo;
        movimento->IdRegistro = cheque->IdRegistro;
        movimento->IdRegistroForma = cheque->IdRegistroForma;
        movimento->IdConta = cheque->IdConta;
    }
    return movimento;
}

TMovimentoCheque::~TMovimentoCheque() = default;

void TMovimentoCheque::Initialize() {
    inherited::Initialize();
    DataHora = SysUtils::Now();
    DataMovimento = SysUtils::Now();
}

void TMovimentoCheque::SetIdMovimentoTipo(uint8_t idMovimentoTipo) {
    IdMovimentoTipo = idMovimentoTipo;
    if (idMovimentoTipo == 0) {
        FTipo.reset();
        return;
    }
    auto tipo = TChqMovimentoTipo::Create();
    tipo->Load(idMovimentoTipo);
    // Replaced only once the load has succeeded: if the kind is missing, FTipo keeps the former
    // one although IdMovimentoTipo already holds the new number.
    FTipo = std::move(tipo);
}

bool TMovimentoCheque::Save() {
    // Draws a new id and inserts whatever the State, so the history only grows through this
    // method. Saving the same object twice gives two rows, which GravaLista relies on; saving a
    // loaded movement adds a row instead of changing the old one.
    IdMovimento = GenIdAutoCreate(GeradorMovimento);
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TRecChequeMovimento");
    b.AddField("Empresa", CodigoEmpresaAtual());
    b.AddField("IdMovimento", IdMovimento);
    b.AddField("DataHora", DataHora);
    b.AddField("DataMovimento", DataMovimento);
    b.AddField("IdMovimentoTipo", int(IdMovimentoTipo));
    b.AddField("IdCheque", IdCheque);
    b.AddField("IdPeriodo", IdPeriodo);
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("IdRegistroForma", IdRegistroForma);
    b.AddField("IdConta", IdConta);
    b.AddField("IdLancamento", IdLancamento);
    b.AddField("IdDeposito", IdDeposito);
    b.AddField("IdQuitacao", IdQuitacao);
    b.AddField("IdRetorno", IdRetorno);
    b.AddField("Historico", Historico);
    // The history keeps the user's name, not the id used in the cost-centre tables; it is empty
    // when nobody is logged in.
    b.AddField("Usuario", UsuarioAtual ? UsuarioAtual->Nome : std::string());
    b.Execute();
    return true;
}

void TMovimentoCheque::Load(int idMovimento) {
    inherited::Load(idMovimento);
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT IdCheque, IdConta, IdLancamento, DataHora, DataMovimento, IdMovimentoTipo FROM TRecChequeMovimento "
        "WHERE Empresa = :Empresa AND IdMovimento = :IdMovimento");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdMovimento").SetAsInteger(idMovimento);
    // No row means a quiet return with the fields as they were, so a caller can compare
    // IdMovimento with the id asked for to see whether this query found it.
    if (!OpenQuery(query)) {
        return;
    }
    IdMovimento = idMovimento;
    IdCheque = query->FieldByName("IdCheque").AsInteger();
    IdConta = query->FieldByName("IdConta").AsInteger();
    IdLancamento = query->FieldByName("IdLancamento").AsInteger();
    DataHora = query->FieldByName("DataHora").AsDateTime();
    DataMovimento = query->FieldByName("DataMovimento").AsDateTime();
    // Assigned directly instead of through SetIdMovimentoTipo, so FTipo is not brought into line
    // with the kind read here.
    IdMovimentoTipo = uint8_t(query->FieldByName("IdMovimentoTipo").AsInteger());
}

// ---------------------------------------------------------------------------
// TCheques

std::unique_ptr<TCheques> TCheques::Create(TMemDataSet& dataSet) {
    auto cheques = Create();
    cheques->LoadFromDataSet(dataSet);
    return cheques;
}

// Returns an enumerator that takes over the list, so the caller has nothing else to keep alive.
// The join gives one row per movement: a cheque with two movements in the same register comes out
// twice.
IObjectEnumeratorPtr TCheques::CarregaDoRegistro(int idRegistro) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT a.*, b.IdRegistroForma FROM TRecCheque a JOIN TRecChequeMovimento b USING (Empresa, IdCheque) "
        "WHERE b.Empresa = :Empresa AND b.IdRegistro = :IdRegistro");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(idRegistro);
    OpenQuery(query);
    auto cheques = Create();
    cheques->LoadFromDataSet(query->DataSet());
    return TActiveCollection::GetEnumerator(std::move(cheques));
}

void TCheques::Initialize() {
    inherited::Initialize();
    ItemClass = TCheque::ClassInfo();
}

void TCheques::Clear() {
    inherited::Clear();
    Recalcula();
}

void TCheques::LoadFromDataSet(TMemDataSet& dataSet) {
    // Appends to the cheques already held, starting at the current row; a caller that wants only
    // the new ones calls Clear first.
    for (; !dataSet.Eof(); dataSet.Next()) {
        Adiciona(TCheque::CreateDataSet(dataSet));
    }
}

void TCheques::Assign(const TActiveCollection* source) {
    if (auto* outra = dynamic_cast<const TCheques*>(source)) {
        Total = outra->Total;
        TotalAVista = outra->TotalAVista;
        TotalAPrazo = outra->TotalAPrazo;
    }
    inherited::Assign(source);
    // Comes after the base has copied the cheques, so the final totals are those of the cheques
    // now in this list.
    Recalcula();
}

void TCheques::Adiciona(std::unique_ptr<TCheque> cheque) {
    Add(std::move(cheque));
    Recalcula();
}

TCheque& TCheques::GetCheque(int index) const { return *Item<TCheque>(index); }

// Starts again from zero on each call. A "V" cheque of 100 and a "P" cheque of 50 give Total 150,
// TotalAVista 100 and TotalAPrazo 50.
void TCheques::Recalcula() {
    Total = TotalAVista = TotalAPrazo = Currency();
    for (int i = 0; i < Count(); ++i) {
        const TCheque& cheque = GetCheque(i);
        const Currency valor(cheque.Valor);
        Total += valor;
        (cheque.Tipo == "V" ? TotalAVista : TotalAPrazo) += valor;
    }
}

// ---------------------------------------------------------------------------
// TChequesRecebidos

void TChequesRecebidos::Initialize() {
    inherited::Initialize();
    ItemClass = TCheque::ClassInfo();
    DataMovimento = SysUtils::Now();
}

void TChequesRecebidos::Clear() {
    inherited::Clear();
    Recalcula();
}

void TChequesRecebidos::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    // A source of another collection class passes on what the base copies, while the register,
    // period, customer and form text here stay as they were.
    if (auto* outra = dynamic_cast<const TChequesRecebidos*>(source)) {
        IdRegistro = outra->IdRegistro;
        IdPeriodo = outra->IdPeriodo;
        IdCliente = outra->IdCliente;
        IdMovimentoTipo = outra->IdMovimentoTipo;
        Historico = outra->Historico;
        DescricaoForma = outra->DescricaoForma;
        DataMovimento = outra->DataMovimento;
        Origem = outra->Origem;
    }
    Recalcula();
}

void TChequesRecebidos::Adiciona(std::unique_ptr<TCheque> cheque) {
    Add(std::move(cheque));
    Recalcula();
}

TCheque& TChequesRecebidos::GetCheque(int index) const { return *Item<TCheque>(index); }

void TChequesRecebidos::Recalcula() {
    Total = Currency();
    for (int i = 0; i < Count(); ++i) {
        Total += Currency(GetCheque(i).Valor);
    }
}

void TChequesRecebidos::Carrega(int idRegistro) {
    IdRegistro = idRegistro;
    IQueryPtr query = NewQuery();
    // LocalizacaoAnterior is not among the fields TMovimentoCheque::Save inserts, so its value is
    // set on the database side. The -1 rows belong to this list; TChequesUtilizados picks up 0, 1
    // and 2.
    query->SQL().SetText(
        "SELECT * FROM TRecChequeMovimento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro AND "
        "LocalizacaoAnterior = -1");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(IdRegistro);
    OpenQuery(query);
    for (; !query->Eof(); query->Next()) {
        auto cheque = TCheque::Create();
        // Load throws for a movement whose cheque no longer exists, which ends the loop with the
        // earlier cheques already in the list. The movements are read through a query of their
        // own, since each cheque opens another one meanwhile.
        cheque->Load(query->FieldByName("IdCheque").AsInteger());
        Adiciona(std::move(cheque));
    }
}

// Needs IdRegistro, IdPeriodo, IdCliente, Origem and the movement data set beforehand: they are
// stamped on each cheque over whatever it held.
void TChequesRecebidos::GravaCheques() {
    for (int i = 0; i < Count(); ++i) {
        TCheque& cheque = GetCheque(i);

        auto forma = TFormaRegistro::Create();
        DescreveForma(*forma, DescricaoForma, cheque);
        forma->TipoForma = UFormaRegistro::tfCheque;
        forma->IdRegistro = IdRegistro;
        forma->Valor = Currency(cheque.Valor);
        forma->Save();

        // Forces a new row with a new id, even for a cheque that was loaded or copied from an
        // existing one.
        cheque.State = rsInserting;
        cheque.IdPeriodo = IdPeriodo;
        cheque.IdRegistro = IdRegistro;
        cheque.Origem = Origem;
        cheque.TitularCheque.IdCliente = IdCliente;
        // Available only after the form has been saved; the movement then takes it from the
        // cheque.
        cheque.IdRegistroForma = forma->IdRegistroForma;
        cheque.Save();

        // Created after the cheque's save, because Create copies the IdCheque that save has just
        // drawn.
        auto movimento = TMovimentoCheque::Create(IdMovimentoTipo, &cheque);
        movimento->Historico = Historico;
        movimento->DataHora = SysUtils::Now();
        // A date of zero means none was given, and the present moment is used instead.
        movimento->DataMovimento = double(DataMovimento) == 0 ? SysUtils::Now() : DataMovimento;
        movimento->Save();
    }
}

// ---------------------------------------------------------------------------
// TChequesUtilizados

TChequesUtilizados::TChequesUtilizados()
    : ChequesLocalizacao0(TCheques::Create()), ChequesLocalizacao1(TCheques::Create()),
      ChequesLocalizacao2(TCheques::Create()), DataMovimento(SysUtils::Now()) {}

TChequesUtilizados::~TChequesUtilizados() = default;

// Adds to the three lists without emptying them, so loading another register into the same object
// needs Limpa first.
void TChequesUtilizados::Carrega(int idRegistro) {
    IdRegistro = idRegistro;
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT IdCheque, LocalizacaoAnterior FROM TRecChequeMovimento WHERE Empresa = :Empresa AND "
        "IdRegistro = :IdRegistro");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(IdRegistro);
    OpenQuery(query);
    for (; !query->Eof(); query->Next()) {
        auto cheque = TCheque::Localiza(query->FieldByName("IdCheque").AsInteger());
        // The value read picks the list. With any other value, such as the -1 of received cheques,
        // the cheque is loaded but then dropped, and its unique_ptr frees it.
        switch (query->FieldByName("LocalizacaoAnterior").AsInteger()) {
            case 0:
                ChequesLocalizacao0->Adiciona(std::move(cheque));
                break;
            case 1:
                ChequesLocalizacao1->Adiciona(std::move(cheque));
                break;
            case 2:
                ChequesLocalizacao2->Adiciona(std::move(cheque));
                break;
            default:
                break;
        }
    }
}

// Empties the lists, and with them their totals; IdRegistro and the other data of the operation
// stay.
void TChequesUtilizados::Limpa() {
    ChequesLocalizacao0->Clear();
    ChequesLocalizacao1->Clear();
    ChequesLocalizacao2->Clear();
}

Currency TChequesUtilizados::GetTotal() const {
    // Adds the cached totals of the lists, not the cheques themselves. Lists totalling 10.1234, 5
    // and 0 make 15.1234, returned as 15.12.
    const Currency soma = ChequesLocalizacao0->Total + ChequesLocalizacao1->Total + ChequesLocalizacao2->Total;
    return Currency(RoundDecimals(soma.ToDouble(), 2));
}

// Pairs each list with the form type its cheques are written under. A further location would need
// a list, a case in Carrega, its part in Limpa and GetTotal, and a line here.
void TChequesUtilizados::Grava() {
    GravaLista(*ChequesLocalizacao1, UFormaRegistro::tfContaFinanceira);
    GravaLista(*ChequesLocalizacao0, UFormaRegistro::tfCheque);
    GravaLista(*ChequesLocalizacao2, UFormaRegistro::tfChequeUtilizado);
}

void TChequesUtilizados::GravaLista(TCheques& lista, uint8_t tipoForma) {
    auto forma = TFormaRegistro::Create();
    // Looked up once per list, even an empty one, so an unknown movement kind throws although
    // there may be nothing to write. The same object serves the whole loop, as each Save inserts a
    // new row.
    auto movimento = TMovimentoCheque::Create(IdMovimentoTipo);
    for (int i = 0; i < lista.Count(); ++i) {
        const TCheque& cheque = lista.GetCheque(i);
        DescreveForma(*forma, DescricaoForma, cheque);
        forma->IdRegistro = IdRegistro;
        forma->TipoForma = tipoForma;
        forma->IdCheque = cheque.IdCheque;
        // Using a cheque takes its amount out of the register: a cheque of 150 is written as -150,
        // where GravaCheques writes 150 on receipt.
        forma->Valor = -Currency(cheque.Valor);
        forma->Save();

        movimento->IdCheque = cheque.IdCheque;
        // The period and register are those of the present operation, not the ones in which the
        // cheque came in.
        movimento->IdPeriodo = IdPeriodo;
        movimento->IdRegistro = IdRegistro;
        // Read after the form's save and renewed for each cheque, so that every movement points at
        // its own form.
        movimento->IdRegistroForma = forma->IdRegistroForma;
        movimento->Historico = Historico;
        movimento->DataMovimento = DataMovimento;
        movimento->Save();
    }
}

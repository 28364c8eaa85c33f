/*
 * Keeps PIX transactions, their charges and the receipts of paid ones in two tables. A charge has
 * no row of its own: its columns sit in the transaction's row, outside that table's schema, so
 * saving adds them through AdicionaCampos and loading reads them back separately. A non-empty
 * Location is what marks a charge as existing, and that test governs whether its columns are
 * validated and written, whether a receipt is saved and whether the row may be deleted. The
 * receipt points to its transaction by IdTransacaoPix and is looked up when a concluded charge is
 * loaded.
 */
#include "domain/finance/UTransacaoPix.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovUUID.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>

namespace UTransacaoPix {

namespace {
// The position of each text is the value of its enumerator, and the text itself is what the table
// stores, so the order must follow TTipoCobranca and TStatusCobranca.
constexpr std::array<std::string_view, 4> kTipos = {"", "cob", "cobv", "cobr"};
constexpr std::array<std::string_view, 5> kStatus = {"", "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR",
                                                     "REMOVIDA_PELO_PSP"};

template <size_t N>
uint8_t Procura(const std::array<std::string_view, N>& textos, std::string_view texto) {
    // Both sides are compared in upper case because the stored kinds are in lower case: " Cobv "
    // becomes "COBV", equals the upper-cased "cobv" at position 2 and returns 2.
    const std::string procurado = SysUtils::UpperCase(SysUtils::Trim(std::string(texto)));
    // Starts at 1 since position 0 stands for "none", which the final return already covers for
    // empty and unknown texts.
    for (size_t i = 1; i < N; ++i) {
        if (SysUtils::UpperCase(std::string(textos[i])) == procurado) {
            return uint8_t(i);
        }
    }
    return 0;
}
}  // namespace

std::string TipoCobrancaToStr(uint8_t tipo) { return tipo < kTipos.size() ? std::string(kTipos[tipo]) : ""; }
uint8_t StrToTipoCobranca(std::string_view texto) { return Procura(kTipos, texto); }
std::string StatusCobrancaToStr(uint8_t status) {
    // A value past the table gives empty text instead of reading outside it: 4 gives
    // "REMOVIDA_PELO_PSP", 5 gives "".
    return status < kStatus.size() ? std::string(kStatus[status]) : "";
}
uint8_t StrToStatusCobranca(std::string_view texto) { return Procura(kStatus, texto); }

}  // namespace UTransacaoPix

using namespace UTransacaoPix;

// ---------------------------------------------------------------------------
// TRecebimentoPix

const TRecordSchema<TRecebimentoPix>& TRecebimentoPix::Schema() {
    static const TRecordSchema<TRecebimentoPix> schema{
        "TPixRecebido",
        {Col("Id", &TRecebimentoPix::Id, Key), Col("EndToEndId", &TRecebimentoPix::EndToEndId),
         Col("Valor", &TRecebimentoPix::Valor), Col("IdTransacaoPix", &TRecebimentoPix::FIdTransacao)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "Id"}};
    return schema;
}

void TRecebimentoPix::SetIdTransacaoCobrancaPix(const std::string& id) {
    // Setting the same id again passes, so a transaction can be saved repeatedly with its receipt.
    // Once set, the id can't be changed or emptied through here.
    if (!FIdTransacao.empty() && FIdTransacao != id) {
        throw DovException("Recebimento Pix já pertence a outra Cobrança");
    }
    FIdTransacao = id;
}

void TRecebimentoPix::CarregaDaTransacao(const std::string& idTransacao) {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TPixRecebido WHERE IdTransacaoPix = :Id");
    query.ParamByName("Id").SetAsString(idTransacao);
    if (!OpenDataSet(query)) {
        // Released on this path too, because the exception skips the release after loading.
        ReleaseQuery();
        throw ERecordNotFound(
            SysUtils::Format("Recebimento Pix não encontrado (IdTransacaoPix: %s)", {idTransacao}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

std::unique_ptr<TRecebimentoPix> TRecebimentoPix::Localiza(const std::string& idTransacao) {
    auto recebimento = Create();
    try {
        recebimento->CarregaDaTransacao(idTransacao);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return recebimento;
}

bool TRecebimentoPix::Validate() {
    ErrorList().Clear();
    if (Valor == Currency()) {
        ErrorList().Add("Falta informar valor do recebimento Pix");
    }
    if (EndToEndId.empty()) {
        ErrorList().Add("Falta informar identificador do recebimento Pix");
    }
    return ErrorList().Count() == 0;
}

bool TRecebimentoPix::Save() {
    if (!Validate()) {
        throw EValidationError(ErrorList());
    }
    // The id must exist before the write, since the statement matches on it. A fresh UUID matches
    // no row and so inserts, while a loaded receipt updates its own.
    if (Id.empty()) {
        Id = GenerateUUID();
    }
    DovTableRecord::Write(Builder(), Schema(), qkUpdateOrInsert, this);
    State = rsEditing;
    return true;
}

// ---------------------------------------------------------------------------
// TCobrancaPix

TCobrancaPix::TCobrancaPix(TTransacaoPix* transacao) : FTransacao(transacao) {
    if (!transacao) {
        throw DovException("Transação inválida");
    }
    // Starts as a blank receipt that a caller can fill in. Left blank, it fails its own Validate
    // and the transaction's Save passes over it.
    FRecebimento = TRecebimentoPix::Create();
}

TCobrancaPix::~TCobrancaPix() = default;

void TCobrancaPix::LoadFromDataSet(TMemDataSet& dataSet) {
    TipoCobranca = StrToTipoCobranca(dataSet.FieldByName("TipoCobranca").AsString());
    Status = StrToStatusCobranca(dataSet.FieldByName("Status").AsString());
    dhCriacao = dataSet.FieldByName("dhCriacao").AsDateTime();
    Revisao = uint32_t(dataSet.FieldByName("Revisao").AsInteger());
    Expiracao = dataSet.FieldByName("Expiracao").AsDateTime();
    Location = dataSet.FieldByName("Location").AsString();
    // The lookup uses the owner's Id, so the transaction's own columns must be loaded before this
    // runs. A concluded charge with no stored receipt ends up with nullptr.
    if (Status == stcCONCLUIDA) {
        FRecebimento = TRecebimentoPix::Localiza(FTransacao->Id);
    }
}

bool TCobrancaPix::Validate() {
    FErros.Clear();
    if (TipoCobranca == tcoNenhuma) {
        FErros.Add("Falta informar \"Tipo\" da Cobrança Pix");
    }
    if (Status == stcNENHUM) {
        FErros.Add("Falta informar \"Status\" da Cobranca Pix");
    }
    if (Location.empty()) {
        FErros.Add("Falta informar \"URL do Payload\" da Cobrança Pix");
    }
    return FErros.Count() == 0;
}

// The column names and the text form of kind and status must stay in step with LoadFromDataSet,
// which maps them back.
void TCobrancaPix::GravaColunas(TQueryBuilder& builder) const {
    builder.AddField("TipoCobranca", TipoCobrancaToStr(TipoCobranca));
    builder.AddField("dhCriacao", dhCriacao);
    builder.AddField("Expiracao", Expiracao);
    builder.AddField("Status", StatusCobrancaToStr(Status));
    builder.AddField("Revisao", int64_t(Revisao));
    builder.AddField("Location", Location);
}

void TCobrancaPix::AssignTo(TCobrancaPix& dest) const {
    dest.TipoCobranca = TipoCobranca;
    dest.dhCriacao = dhCriacao;
    dest.Expiracao = Expiracao;
    dest.Status = Status;
    dest.Revisao = Revisao;
    dest.Location = Location;
    // The receipt is copied into a new object so that each charge owns its own; a missing receipt
    // stays missing in the copy.
    if (FRecebimento) {
        dest.FRecebimento = TRecebimentoPix::Create();
        dest.FRecebimento->Assign(*FRecebimento);
    } else {
        dest.FRecebimento.reset();
    }
    dest.FErros.Assign(FErros);
}

// ---------------------------------------------------------------------------
// TTransacaoPix

const TRecordSchema<TTransacaoPix>& TTransacaoPix::Schema() {
    // The charge's columns, such as Status and Location, are absent here on purpose of the split:
    // GravaColunas writes them, and only when a charge exists.
    static const TRecordSchema<TTransacaoPix> schema{
        "TPixTransacao",
        {Col("Id", &TTransacaoPix::Id, Key), Col("IdPSP", &TTransacaoPix::IdPSP),
         Col("IdContaFinanceira", &TTransacaoPix::IdConta), Col("IdPedido", &TTransacaoPix::FIdPedido),
         Col("TxId", &TTransacaoPix::TxId), Col("Valor", &TTransacaoPix::Valor),
         Col("ChavePix", &TTransacaoPix::ChavePix), Col("TextoQrCode", &TTransacaoPix::QrCode),
         Col("Segundo_Plano", &TTransacaoPix::SegundoPlano)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "Id"}};
    return schema;
}

// Must run before anything else is called, because the other methods use FCobranca without testing
// it. The new charge has an empty Location, so a new transaction counts as having no charge.
void TTransacaoPix::Initialize() { FCobranca = std::make_unique<TCobrancaPix>(this); }

void TTransacaoPix::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outra = dynamic_cast<TTransacaoPix*>(&dest);
    if (!outra) {
        return;
    }
    FCobranca->AssignTo(*outra->FCobranca);
    // The provider is copied rather than shared, as each transaction owns its own.
    outra->FPSP = FPSP ? TPSP::CreateCopia(*FPSP) : nullptr;
    outra->FErros.Assign(FErros);
}

void TTransacaoPix::carrega(const std::string& id, bool ativa) {
    TSQLQuery& query = Query();
    // The literals are the stored texts of kStatus. A row whose charge was removed, or that never
    // had one, is reported as not found, just like an unknown id.
    query.SQL().SetText(ativa ? "SELECT * FROM TPixTransacao WHERE Id = :Id AND (Status = 'ATIVA' OR Status = "
                                "'CONCLUIDA')"
                              : "SELECT * FROM TPixTransacao WHERE Id = :Id");
    query.ParamByName("Id").SetAsString(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Não foi encontrado Transação Pix para código igual a (%s)", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TTransacaoPix::Carrega(const std::string& id) { carrega(id, false); }
void TTransacaoPix::CarregaAtiva(const std::string& id) { carrega(id, true); }

std::unique_ptr<TTransacaoPix> TTransacaoPix::Localiza(const std::string& id) {
    auto transacao = Create();
    try {
        transacao->Carrega(id);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return transacao;
}

std::unique_ptr<TTransacaoPix> TTransacaoPix::LocalizaAtiva(const std::string& id) {
    auto transacao = Create();
    try {
        transacao->CarregaAtiva(id);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return transacao;
}

bool TTransacaoPix::Existe(const std::string& id) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT 1 FROM TPixTransacao WHERE Id = :Id");
    query->ParamByName("Id").SetAsString(id);
    query->Open();
    return !query->IsEmpty();
}

TPSP* TTransacaoPix::GetPSP() {
    // The cached provider serves until IdPSP differs from it. The returned pointer belongs to the
    // transaction and dies when a later call reads another provider. When none was found nothing
    // is cached, so the next call searches again.
    if (FPSP && FPSP->IdPSP == IdPSP) {
        return FPSP.get();
    }
    FPSP = TPSP::CarregaPorId(IdPSP);
    return FPSP.get();
}

bool TTransacaoPix::Validate() {
    FErros.Clear();
    if (IdPSP == 0) {
        FErros.Add("Transação Pix sem referência de PSP");
    }
    if (IdConta == 0) {
        FErros.Add("Falta informar conta financeira de destino da Transação Pix");
    }
    if (TxId.empty()) {
        FErros.Add("Falta informar código usado para concilição da Transação Pix");
    }
    if (ChavePix.empty()) {
        FErros.Add("Falta informar (Chave Pix) da Transação Pix");
    }
    if (Valor == Currency()) {
        FErros.Add("Falta informar (Valor) da Transação Pix");
    }
    // The charge is checked only once it exists, so a transaction can be saved before its charge
    // is created.
    if (CobrancaCriada() && !FCobranca->Validate()) {
        FErros.Assign(FCobranca->Erros());
    }
    return FErros.Count() == 0;
}

void TTransacaoPix::AdicionaCampos(TQueryBuilder& builder) {
    // Without a charge the columns are left out of the statement, so an update doesn't overwrite
    // them with blanks.
    if (CobrancaCriada()) {
        FCobranca->GravaColunas(builder);
    }
}

bool TTransacaoPix::Save() {
    if (!Validate()) {
        throw EValidationError(FErros);
    }
    TQueryKind kind = qkUpdateOrInsert;
    // A transaction without an id is certainly new and takes a plain INSERT. One with an id may or
    // may not be stored yet, which UPDATE OR INSERT handles both ways.
    if (Id.empty()) {
        Id = GenerateUUID();
        kind = qkInsert;
    }
    DovTableRecord::Write(Builder(), Schema(), kind, this, [this](TQueryBuilder& b) { AdicionaCampos(b); });
    State = rsEditing;
    if (CobrancaCriada()) {
        // Comes after the row is written, when Id is certain to be filled. An absent or incomplete
        // receipt is skipped without an error, which is the normal case for an unpaid charge.
        if (TRecebimentoPix* recebimento = FCobranca->RecebimentoPix(); recebimento && recebimento->Validate()) {
            recebimento->SetIdTransacaoCobrancaPix(Id);
            recebimento->Save();
        }
    }
    return true;
}

void TTransacaoPix::LoadFromDataSet(TMemDataSet& dataSet) {
    // Must come first: it fills Id, which the charge needs to find its receipt.
    inherited::LoadFromDataSet(dataSet);
    FCobranca->LoadFromDataSet(dataSet);
}

void TTransacaoPix::Delete() {
    // Returns without an error, so a caller that must know whether the row went has to check
    // CobrancaCriada itself.
    if (CobrancaCriada()) {
        return;
    }
    inherited::Delete();
}

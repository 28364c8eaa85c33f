/*
 * Keeps the Pix providers of a financial account: their credentials, certificate and cached access
 * token. A TPSP is read from its row, and when the row has neither certificate nor key,
 * LoadFromDataSet deciphers the PFX password and takes both from that file. Validate demands
 * different fields by kind, and Save inserts or updates according to whether IdPSP is 0. Around an
 * authentication, AntesAutenticar offers the cached token and DepoisAutenticar stores a new one.
 * TPSPs owns the providers of one account; its changes stay in memory until Grava saves the list
 * and deletes the rows that dropped out of it.
 */
#include "domain/finance/UPixPSP.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovCrypt.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/PixCertificado.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <array>

namespace UPixPSP {

namespace {

// Indexed by the PSP constants, so the order must follow them. The names also feed ChaveDoTipo:
// changing one changes the key of that kind, and PFX passwords already stored for it could no
// longer be deciphered.
constexpr std::array<std::string_view, 7> kNomesTipo = {"Nenhum", "Sicredi", "Sicoob", "Banco do Brasil",
                                                        "Santander", "Pix TEF", "Itaú"};

// The scrambler's key of a kind: FNV-1a of its display name.
uint32_t ChaveDoTipo(uint8_t tipo) {
    uint32_t h = 2166136261u;
    // The bytes are taken as unsigned because a name may hold non-ASCII letters; as signed values
    // they would be sign-extended and give another key. The multiplication wraps at 32 bits, as
    // the hash expects.
    for (unsigned char c : NomeTipoPSP(tipo)) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

}  // namespace

// Kinds from 7 up share the name "Outro", and so share one scrambling key.
std::string_view NomeTipoPSP(uint8_t tipo) { return tipo < kNomesTipo.size() ? kNomesTipo[tipo] : "Outro"; }

// The scrambled bytes need not be printable, so they are stored as hexadecimal text.
std::string CifraSenhaPFX(uint8_t tipo, std::string_view senha) { return StrToHex(Encrypt(senha, ChaveDoTipo(tipo))); }

std::string DecifraSenhaPFX(uint8_t tipo, std::string_view cifrada) {
    // Undoes the two steps in reverse order. The kind must be the one the password was stored
    // under, as another kind yields another key.
    return Decrypt(HexToStr(cifrada), ChaveDoTipo(tipo));
}

}  // namespace UPixPSP

bool LeArquivoPFX(const std::string& arquivo, const std::string& senha, TDadosPKCS12& dados) {
    // Trimming serves the blank test only; the name and the password are passed on as given.
    if (SysUtils::Trim(arquivo).empty() || SysUtils::Trim(senha).empty()) {
        return false;
    }
    try {
        auto conteudo = PixCertificado::LeArquivoPKCS12(arquivo, senha);
        if (!conteudo) {
            return false;
        }
        dados.Certificado = std::move(conteudo->Certificado);
        dados.ChavePrivada = std::move(conteudo->ChavePrivada);
        return true;
    } catch (...) {
        // Any failure becomes false, so an unreadable file does not stop a provider from being
        // loaded.
        return false;
    }
}

// ---------------------------------------------------------------------------
// TCertificadoDigital

void TCertificadoDigital::SetCertificado(std::string texto) {
    FCertificado = std::move(texto);
    CarregaCertificado(FCertificado);
}

void TCertificadoDigital::CarregaCertificado(std::string_view texto) {
    if (SysUtils::Trim(std::string(texto)).empty()) {
        return;
    }
    auto info = PixCertificado::LeCertificado(texto);
    // A text that is not a certificate must not keep the expiry of the one
    // read before it.
    NumeroSerie = info ? info->NumeroSerie : std::string();
    Vencimento = info ? info->Vencimento : TDateTime();
}

TDateTime TCertificadoDigital::GetVencimento() {
    if (double(Vencimento) > 0) {
        return Vencimento;
    }
    TParametro& parametro = Parametro(TParametroEnum::DFeCertificadoVcto);
    TDateTime guardado;
    // The stored date is used only while it lies ahead of now. A missing, unreadable or past one
    // falls through to LeVencimento, whose answer replaces it, so later calls find it here until
    // that date passes.
    if (SysUtils::TryStrToDateTime(parametro.AsString(), guardado) && double(guardado) > double(SysUtils::Now())) {
        return guardado;
    }
    const TDateTime lido = LeVencimento();
    GravaParametro(TParametroEnum::DFeCertificadoVcto, SysUtils::DateTimeToStr(lido));
    return lido;
}

TDateTime TCertificadoDigital::LeVencimento() {
    if (NumeroSerie.empty()) {
        return TDateTime();
    }
    return TDateTime(double(SysUtils::Date()) + 30);
}

// ---------------------------------------------------------------------------
// TPSP

const TRecordSchema<TPSP>& TPSP::Schema() {
    // ArquivoPFX and SenhaPFX are not mapped: LoadFromDataSet reads them straight from the row,
    // and Save does not write them.
    static const TRecordSchema<TPSP> schema{
        "TPixPSP",
        {Col("IdEmpresa", &TPSP::IdEmpresa, Key), Col("IdPSP", &TPSP::IdPSP, Key),
         Col("TipoPSP", &TPSP::TipoPSP), Col("IdOperacaoFinanceira", &TPSP::IdOperacaoFinanceira),
         Col("IdContaFinanceira", &TPSP::IdContaFinanceira), Col("ChavePix", &TPSP::ChavePix),
         // After TipoPSP: the rules of the flag read the kind.
         Col("OcultarQrCode", &TPSP::GetOcultarQrCode, &TPSP::SetOcultarQrCode),
         Col("ClientId", &TPSP::ClientId), Col("ClientSecret", &TPSP::ClientSecret), Col("Token", &TPSP::Token),
         Col("ValidadeToken", &TPSP::ValidadeToken),
         // Loaded by LoadFromDataSet, which may take them from the PFX file.
         ColFn<TPSP>("Certificado", [](TPSP& p) { return p.Certificado().Certificado(); }),
         ColFn<TPSP>("ChavePrivada", [](TPSP& p) { return p.Certificado().ChavePrivada; }),
         Col("DevAppKey", &TPSP::DevAppKey)}};
    return schema;
}

void TPSP::Initialize() {
    // Certificado(), AssignTo and Validate dereference this pointer without a test, so it must
    // exist before any of them runs. A second call replaces the object and invalidates references
    // to the old one.
    FCertificado = std::make_unique<TCertificadoDigital>();
    FOcultarQrCode = false;
    IdEmpresa = CodigoEmpresaAtual();
}

std::unique_ptr<TPSP> TPSP::Create(uint8_t tipo) {
    auto psp = Create();
    psp->TipoPSP = tipo;
    return psp;
}

std::unique_ptr<TPSP> TPSP::CreateCopia(const TPSP& outro) {
    auto psp = Create(UPixPSP::PSPNenhum);
    psp->Assign(outro);
    return psp;
}

std::unique_ptr<TPSP> TPSP::CreateDataSet(TMemDataSet& dataSet) {
    auto psp = Create(UPixPSP::PSPNenhum);
    psp->LoadFromDataSet(dataSet);
    return psp;
}

bool TPSP::GetOcultarQrCode() const { return TipoPSP == UPixPSP::PSPTEF ? true : FOcultarQrCode; }

void TPSP::SetOcultarQrCode(bool valor) {
    if (!valor && TipoPSP == UPixPSP::PSPTEF) {
        return;
    }
    // For example, true on kind 0 is stored as true, but true on kind 1 ends as false. The result
    // depends on TipoPSP, which has to be set first.
    FOcultarQrCode = valor && (TipoPSP == UPixPSP::PSPNenhum || TipoPSP == UPixPSP::PSPTEF);
}

void TPSP::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outro = dynamic_cast<TPSP*>(&dest)) {
        // Copies the raw flag, past the rules of the setter. The certificate is copied by value
        // into the other provider's own object, so the two stay independent.
        outro->FOcultarQrCode = FOcultarQrCode;
        *outro->FCertificado = *FCertificado;
    }
}

void TPSP::Carrega(int idPSP) {
    // The same id is read again if the record does not count as loaded.
    if (Loaded() && idPSP == IdPSP) {
        return;
    }
    TSQLQuery& query = Query();
    // IdEmpresa is the object's own, set by Initialize to the current company, so an id of another
    // company is not found.
    query.SQL().SetText("SELECT * FROM TPixPSP WHERE IdEmpresa = :IdEmpresa AND IdPSP = :IdPSP");
    query.ParamByName("IdEmpresa").SetAsInteger(IdEmpresa);
    query.ParamByName("IdPSP").SetAsInteger(idPSP);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("PSP não encontrado! (Id PSP: %d) ", {idPSP}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

std::unique_ptr<TPSP> TPSP::CarregaPorId(int idPSP) {
    auto psp = Create(UPixPSP::PSPNenhum);
    try {
        psp->Carrega(idPSP);
    } catch (const ERecordNotFound&) {
        // Only a missing row becomes nullptr; other exceptions reach the caller.
        return nullptr;
    }
    return psp;
}

void TPSP::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    if (TipoPSP == UPixPSP::PSPNenhum) {
        return;
    }
    auto texto = [&](std::string_view campo) {
        TField* field = dataSet.FindField(campo);
        // A column absent from the data set reads as empty, so a narrower query does not fail
        // here.
        return field ? field->AsString() : std::string();
    };
    TDadosPKCS12 dados{texto("Certificado"), texto("ChavePrivada")};
    // One filled column is enough to ignore the file. Once Save has written a certificate and key
    // taken from the PFX into the columns, later loads no longer open it.
    if (dados.Certificado.empty() && dados.ChavePrivada.empty()) {
        TDadosPKCS12 pfx;
        const std::string senha = UPixPSP::DecifraSenhaPFX(TipoPSP, texto("SenhaPFX"));
        // On failure both texts stay empty, and Validate then reports them for the kinds that need
        // a certificate.
        if (LeArquivoPFX(texto("ArquivoPFX"), senha, pfx)) {
            dados = std::move(pfx);
        }
    }
    // Goes through the setter so that the serial number and expiry are read from the text too.
    FCertificado->SetCertificado(std::move(dados.Certificado));
    FCertificado->ChavePrivada = std::move(dados.ChavePrivada);
}

bool TPSP::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (TipoPSP != UPixPSP::PSPTEF && ChavePix.empty()) {
        erros.Add("Falta informar chave Pix");
    }
    if (IdOperacaoFinanceira < 1) {
        erros.Add("Falta informar operação financeira");
    }
    if (IdContaFinanceira < 1) {
        erros.Add("Falta informar Conta Financeira");
    }
    // The demands differ by kind: Sicoob needs a ClientId and a certificate but no ClientSecret,
    // Banco do Brasil a ClientId and a DevAppKey but no certificate, and Itaú nothing beyond the
    // three common fields.
    const bool comCertificado = TipoPSP == UPixPSP::PSPSicredi || TipoPSP == UPixPSP::PSPSicoob ||
                                TipoPSP == UPixPSP::PSPSantander;
    if (TipoPSP == UPixPSP::PSPBancoDoBrasil && DevAppKey.empty()) {
        erros.Add("Falta informar Developer Application Key para PSP do Banco do Brasil");
    }
    // A range test over kinds 1 to 4, so it relies on the numeric order of the constants.
    if (TipoPSP >= UPixPSP::PSPSicredi && TipoPSP <= UPixPSP::PSPSantander && ClientId.empty()) {
        erros.Add("Falta informar ClientId");
    }
    if ((TipoPSP == UPixPSP::PSPSicredi || TipoPSP == UPixPSP::PSPSantander) && ClientSecret.empty()) {
        erros.Add("Falta informar ClientSecret");
    }
    if (comCertificado && FCertificado->Certificado().empty()) {
        erros.Add("Falta adicionar Certificado");
    }
    if (comCertificado && FCertificado->ChavePrivada.empty()) {
        erros.Add("Falta adicionar Chave Privada");
    }
    return erros.Count() == 0;
}

void TPSP::AssignNewKey() {
    if (IdPSP == 0) {
        // The company argument is 0 because ids are numbered over the whole table, not per
        // company.
        IdPSP = NextId("TPixPSP", "IdPSP", 0);
    }
}

bool TPSP::Save() {
    // Decided once, before the first attempt gives IdPSP a value. The retry resets the id to 0 for
    // the same reason: AssignNewKey keeps a non-zero id, and the clashing one would be used again.
    const bool novo = IdPSP == 0;
    State = novo ? rsInserting : rsEditing;
    return DovKeys::ComNovaChave(novo, [this, novo] {
        if (novo) {
            IdPSP = 0;  // a retry draws the id again
        }
        return inherited::Save();
    });
}

void TPSP::AntesAutenticar(std::string& token, TDateTime& validade) {
    // Sixty seconds as a fraction of a day, the unit of TDateTime. A token with 50 seconds left is
    // withheld, one with 90 seconds left is handed out; a provider that never had a token has
    // validity 0 and gets the empty answer.
    constexpr double kMargem = 60.0 / 86400.0;
    if (double(ValidadeToken) > double(SysUtils::Now()) + kMargem) {
        token = Token;
        validade = ValidadeToken;
    } else {
        token.clear();
        validade = TDateTime();
    }
}

void TPSP::DepoisAutenticar(const std::string& token, TDateTime validade) {
    // An unchanged token needs no write.
    if (token == Token) {
        return;
    }
    Token = token;
    ValidadeToken = validade;
    GravaToken();
}

void TPSP::GravaToken() {
    TQueryBuilder& builder = Builder();
    // Updates just these two columns, so other unsaved edits of the provider are not written along
    // with the token. With no row yet nothing matches, and the token waits in the object for Save,
    // which maps it as well.
    builder.Start(qkUpdate, "TPixPSP");
    builder.AddField("Token", Token);
    builder.AddField("ValidadeToken", ValidadeToken);
    builder.AddWhere("IdEmpresa", IdEmpresa);
    builder.AddWhere("IdPSP", IdPSP);
    builder.Execute();
}

// ---------------------------------------------------------------------------
// TPSPs

TPSPs::TPSPs() { FItens.push_back(TPSP::Create(UPixPSP::PSPNenhum)); }
TPSPs::~TPSPs() = default;

void TPSPs::CarregaDaConta(int idConta) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT * FROM TPixPSP WHERE IdEmpresa = :IdEmpresa AND IdContaFinanceira = :IdConta");
    query->ParamByName("IdEmpresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdConta").SetAsInteger(idConta);
    query->Open();
    if (query->IsEmpty()) {
        throw ERecordNotFound(
            SysUtils::Format("Configuração de PSP não encontrada para conta financeira %d", {idConta}));
    }
    // Emptied only after rows are known to exist. References and pointers to the previous items
    // end here.
    FItens.clear();
    for (; !query->Eof(); query->Next()) {
        FItens.push_back(TPSP::CreateDataSet(query->DataSet()));
    }
}

TPSP& TPSPs::GetItem(int indice) {
    // The index is ignored for an empty list: GetItem(3) adds a provider and returns it, though it
    // sits at position 0.
    if (FItens.empty()) {
        FItens.push_back(TPSP::Create(UPixPSP::PSPNenhum));
        return *FItens.back();
    }
    if (indice < 0 || indice >= Count()) {
        throw DovException(SysUtils::Format("Índice de PSP fora da lista (%d)", {indice}));
    }
    return *FItens[size_t(indice)];
}

// The list takes ownership. The pointer must not be null, since the loops here dereference each
// item untested.
void TPSPs::Add(std::unique_ptr<TPSP> psp) { FItens.push_back(std::move(psp)); }

void TPSPs::Remove(int indice) {
    // An index outside the list is ignored, where GetItem throws. The row stays in the table until
    // Grava.
    if (indice >= 0 && indice < Count()) {
        FItens.erase(FItens.begin() + indice);
    }
}

void TPSPs::Grava(int idConta) {
    std::string ids;
    for (int i = 0; i < Count(); ++i) {
        TPSP& psp = GetItem(i);
        // Set before Save, because Validate refuses a provider without an account.
        psp.IdContaFinanceira = idConta;
        psp.Save();
        // Read after Save, when a new provider has its id. If Save throws, the DELETE below is not
        // reached. With rows 4, 5 and 7 stored and 4 and 7 in the list, ids is "4,7" and row 5 is
        // deleted; an empty list drops the filter and deletes all rows of the account.
        ids += (ids.empty() ? "" : ",") + std::to_string(psp.IdPSP);
    }
    IQueryPtr query = NewQuery();
    // The ids are our own integers, written as numbers.
    query->SQL().SetText("DELETE FROM TPixPSP WHERE IdEmpresa = :IdEmpresa AND IdContaFinanceira = :IdConta" +
                         (ids.empty() ? std::string() : " AND IdPSP NOT IN (" + ids + ")"));
    query->ParamByName("IdEmpresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdConta").SetAsInteger(idConta);
    query->ExecSQL();
}

// The list keeps ownership, so the pointer is good only while the item stays in it; nullptr means
// that no provider has a kind chosen.
TPSP* TPSPs::PrimeiroComTipo() {
    for (auto& psp : FItens) {
        if (psp->TipoPSP != UPixPSP::PSPNenhum) {
            return psp.get();
        }
    }
    return nullptr;
}

TPSP* TPSPs::PrimeiroSemTipo() {
    for (auto& psp : FItens) {
        if (psp->TipoPSP == UPixPSP::PSPNenhum) {
            return psp.get();
        }
    }
    return nullptr;
}

// Clears memory only; the rows remain until a Grava or ExcluiTodos.
void TPSPs::Limpa() { FItens.clear(); }

void TPSPs::ExcluiTodos() {
    for (auto& psp : FItens) {
        psp->Delete();
    }
}

// Appends independent copies to the items already held. The argument must be another list, because
// push_back may move the elements being walked.
void TPSPs::AdicionaCopias(const TPSPs& outros) {
    for (const auto& psp : outros.FItens) {
        FItens.push_back(TPSP::CreateCopia(*psp));
    }
}

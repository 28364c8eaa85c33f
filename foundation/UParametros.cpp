/*
 * Keeps system parameters in memory, backed by rows of TGerParametros that exist beside defaults
 * taken from a catalogue. Setting the context registers every catalogue entry with its default and
 * marks it unread; the first GetParametro of an entry then queries its row. SetValor marks a
 * change and Grava writes it, or deletes the row when the value is back at its default. An update
 * event posted to the database resets the cache the same way as a change of context. The free
 * functions go through the global Parametros, which must be set before they are called.
 */
#include "foundation/UParametros.h"

#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovSystem.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

TParametros* Parametros = nullptr;

namespace {

using namespace UCatalogoParametros;

// The ERP writes decimals with a comma and groups thousands with a point.
SysUtils::TFormatSettings NumerosDoBanco() {
    SysUtils::TFormatSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

std::string ApenasDigitos(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            result += c;
        }
    }
    return result;
}

// A decimal text as the ERP stores it: thousand points dropped, a doubled
// comma taken as one, anything after the comma but digits ignored; text
// that still does not read as a number gives 0.
double TextoParaDecimal(std::string_view value) {
    // Built once with its own separators, so the process settings have no influence on how stored
    // text is read.
    static const SysUtils::TFormatSettings fs = NumerosDoBanco();
    std::string text(value);
    if (text.empty()) {
        return 0;
    }
    const std::string doubled{fs.DecimalSeparator, fs.DecimalSeparator};
    // Each pass drops at most one point and one doubled comma, so as many passes as the text has
    // characters are enough for all of them. "1.234,,56" becomes "1234,56" in the first pass.
    for (size_t n = text.size(); n > 0; --n) {
        if (auto p = text.find(fs.ThousandSeparator); p != std::string::npos) {
            text.erase(p, 1);
        }
        if (auto p = text.find(doubled); p != std::string::npos) {
            text.erase(p, 1);
        }
    }
    if (auto p = text.find(fs.DecimalSeparator); p != std::string::npos) {
        // The part up to the comma is kept as it is and only the rest is filtered: "12,5%" becomes
        // "12,5".
        text = text.substr(0, p + 1) + ApenasDigitos(text.substr(p + 1));
    }
    double result = 0;
    return SysUtils::TryStrToFloat(text, result, fs) ? result : 0;
}

double DecimalDoVariant(const Variant& value) {
    switch (value.VarType()) {
        case varSingle:
        case varDouble:
        case varCurrency:
        case varByte:
            return value.AsDouble();
        case varString:
        case varOleStr:
            return TextoParaDecimal(value.AsString());
        default:
            return 0;
    }
}

// Text that is not a whole number, the empty text included, gives 0 instead of raising.
int InteiroDoTexto(const std::string& text) { return SysUtils::StrToIntDef(text, 0); }

Variant ValorVazio(uint8_t tipo) {
    switch (tipo) {
        case tpTexto: return Variant(std::string());
        case tpBooleano: return Variant(false);
        case tpDecimal: return Variant::OfType(varByte, int64_t(0));
        default: return Variant(0);
    }
}

// The text stored for a value: Booleans as 1/0, decimals with the ERP's
// comma whatever the process settings, anything else as its text.
std::string TextoParaGravar(const Variant& value) {
    switch (value.VarType()) {
        case varBoolean: return value.AsBoolean() ? "1" : "0";
        case varSingle:
        case varDouble: return SysUtils::FloatToStr(value.AsDouble(), NumerosDoBanco());
        case varCurrency: return SysUtils::FloatToStr(value.AsCurrency().ToDouble(), NumerosDoBanco());
        default: return VarToStr(value);
    }
}

void Vincula(IQuery& query, const std::vector<std::pair<std::string, Variant>>& values) {
    for (const auto& [name, value] : values) {
        query.ParamByName(name).SetValue(value);
    }
}

}  // namespace

// ---------------------------------------------------------------- TParametro

void TParametro::SetValor(const Variant& value) {
    if (value.IsNull()) {
        Valor = ValorVazio(Tipo);
        return;
    }
    std::string novo = VarToStr(value);
    // Values are compared as text, so setting "1" over an integer 1 is no change: the old Variant
    // stays with its type and Alterado is left alone.
    if (VarToStr(Valor) == novo) {
        return;
    }
    // An integer has no empty form, so empty text, typed or read from a row, brings back the
    // default.
    if (Tipo == tpInteiro && novo.empty()) {
        Valor = Padrao;
    } else {
        Valor = value;
    }
    Alterado = true;
}

bool TParametro::AsBoolean() const {
    if (Tipo == tpBooleano) {
        return Valor.AsBoolean();
    }
    // Only the low byte counts: 256 reads as false, 257 as true.
    return (AsInteger() & 0xFF) != 0;
}

int TParametro::AsInteger() const { return InteiroDoTexto(VarToStr(Valor)); }

std::string TParametro::AsString() const {
    std::string text = VarToStr(Valor);
    if (text.empty()) {
        // Empty text stands for "not set" here, so a text parameter with a non-empty default
        // cannot be read back as empty through this method.
        return VarToStr(Padrao);
    }
    return text;
}

double TParametro::AsFloat() const { return DecimalDoVariant(Valor); }

// Decides whether a row is still needed. Equal text settles it at once; otherwise both sides are
// compared by the meaning of the type, because a value read from the table is text while the
// default is typed. An integer "007" equals a default of 7, and a decimal "10,0" equals 10.
bool TParametro::ValorIgualPadrao() const {
    std::string valor = VarToStr(Valor);
    std::string padrao = VarToStr(Padrao);
    if (valor == padrao) {
        return true;
    }
    switch (Tipo) {
        case tpInteiro: {
            int a = 0, b = 0;
            return SysUtils::TryStrToInt(valor, a) && SysUtils::TryStrToInt(padrao, b) && a == b;
        }
        case tpBooleano:
            try {
                return Valor.AsBoolean() == Padrao.AsBoolean();
            } catch (const EConvertError&) {
                // Stored text that does not convert to a Boolean counts as different from the
                // default, so Grava does not delete its row on that ground.
                return false;
            }
        case tpDecimal:
            // Going through Currency rounds both sides to its fixed decimals, so binary noise in a
            // double does not make them differ.
            return Currency(DecimalDoVariant(Valor)) == Currency(DecimalDoVariant(Padrao));
        default:
            return false;
    }
}

// Answers the cached key, or else looks for a row with exactly this parameter's scope, or else
// takes the next free number. The number is remembered, but no row holds it until Grava has
// executed its statement.
int TParametro::GetIdParametro() {
    if (IdParametro != 0) {
        return IdParametro;
    }
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT IdParametro FROM TGerParametros WHERE " + CondicaoChave());
    Vincula(*query, ValoresChave());
    query->Open();
    IdParametro = query->IsEmpty() ? ProximoIdParametro() : query->FieldByName("IdParametro").AsInteger();
    return IdParametro;
}

void TParametro::Grava() {
    if (!Alterado) {
        return;
    }
    // An id above 0 is needed to delete. With id 0 even a value equal to the default goes on to
    // the update-or-insert below.
    if (ValorIgualPadrao() && IdParametro > 0) {
        DeleteWhere("TGerParametros", "IdParametro=" + SysUtils::IntToStr(IdParametro));
        // The row is gone: its key may be handed to another parameter's new
        // row, so it must not be written through again.
        IdParametro = 0;
        Alterado = false;
        return;
    }
    int id = GetIdParametro();
    TQueryBuilder builder;
    builder.Start(qkUpdateOrInsert, "TGerParametros", "IdParametro");
    builder.AddField("IdParametro", Variant(id));
    builder.AddField("Parametro", Variant(Nome));
    builder.AddField("atualizado_em", Variant(SysUtils::Now()));
    builder.AddField("Valor", Variant(TextoParaGravar(Valor)));
    // Only the columns of the parameter's scope are written, following the same flags as
    // CondicaoChave, which expects NULL in the others.
    if (Flags & EscopoEmpresa) {
        builder.AddField("Empresa", Variant(Empresa));
    }
    if (Flags & EscopoUsuario) {
        builder.AddField("IdUsuario", Variant(IdUsuario));
    }
    if (Flags & EscopoEstacao) {
        builder.AddField("Estacao", Variant(Estacao));
    }
    builder.Execute();
    Alterado = false;
}

// Must test the same flags as ValoresChave, since each marker named here needs a value from there.
// With EscopoEmpresa alone the text asks for Parametro and Empresa by value and for NULL in
// IdUsuario and Estacao. IS NULL is spelled out because "= NULL" matches no row in SQL.
std::string TParametro::CondicaoChave() const {
    std::string result = "Parametro = :Parametro";
    result += (Flags & EscopoEmpresa) ? " AND Empresa = :Empresa" : " AND Empresa IS NULL";
    result += (Flags & EscopoUsuario) ? " AND IdUsuario = :IdUsuario" : " AND IdUsuario IS NULL";
    result += (Flags & EscopoEstacao) ? " AND Estacao = :Estacao" : " AND Estacao IS NULL";
    return result;
}

std::vector<std::pair<std::string, Variant>> TParametro::ValoresChave() const {
    std::vector<std::pair<std::string, Variant>> result{{"Parametro", Variant(Nome)}};
    if (Flags & EscopoEmpresa) {
        result.emplace_back("Empresa", Variant(Empresa));
    }
    if (Flags & EscopoUsuario) {
        result.emplace_back("IdUsuario", Variant(IdUsuario));
    }
    if (Flags & EscopoEstacao) {
        result.emplace_back("Estacao", Variant(Estacao));
    }
    return result;
}

// ---------------------------------------------------------------- TParametros

namespace {
constexpr std::string_view EventoParametrosAtualizados = "EVT_PARAMETROS_ATUALIZADOS";
}

TParametros::TParametros(int empresa, int usuario) {
    DefineContexto(empresa, usuario);
    // Another program that changes parameters posts this event: the cached
    // values are then read again.
    if (DatabaseEventListener) {
        RegisterDatabaseEventHandler(*DatabaseEventListener, EventoParametrosAtualizados,
                                     EventMethod<&TParametros::AoReceberEvento>(this));
    }
}

TParametros::~TParametros() {
    if (DatabaseEventListener) {
        // The handler holds this object's address, so it must be removed before the object goes
        // away.
        UnregisterDatabaseEventHandler(*DatabaseEventListener, EventoParametrosAtualizados,
                                       EventMethod<&TParametros::AoReceberEvento>(this));
    }
}

void TParametros::DefineContexto(int empresa, int usuario) {
    Empresa = empresa;
    IdUsuario = usuario;
    Estacao = ChaveEstacao();
    // Comes last because Registra copies the context fields into the parameters.
    Recarrega();
}

// Puts every catalogue entry back to its default and unread, so changes not yet saved with Grava
// are dropped. No query runs here; each row is read at the next GetParametro.
void TParametros::Recarrega() { RegistraParametros(); }

void TParametros::RegistraParametros() {
    for (const TDefinicao& d : Catalogo()) {
        Variant padrao;
        switch (d.TipoPadrao) {
            case TTipoPadrao::Inteiro: padrao = Variant(int(d.PadraoNumero)); break;
            case TTipoPadrao::Texto: padrao = Variant(d.PadraoTexto); break;
            case TTipoPadrao::Booleano: padrao = Variant(d.PadraoNumero != 0); break;
            case TTipoPadrao::Decimal: padrao = Variant(Currency::FromScaled(d.PadraoNumero)); break;
            // Taken at registration, so each reload renews this default.
            case TTipoPadrao::DataHoraAtual: padrao = Variant(SysUtils::Now()); break;
        }
        Registra(d.Index, padrao, d.Descricao, d.Flags);
    }
}

void TParametros::Registra(TParametroEnum index, const Variant& padrao, std::string_view descricao, uint8_t flags) {
    uint8_t tipo = TipoParametroDoVariant(padrao.VarType());
    auto& slot = Itens.at(static_cast<size_t>(index));
    // An existing object is reused, so references handed out earlier stay valid across a reload.
    // They show the default until GetParametro is called again.
    if (!slot) {
        slot = std::make_unique<TParametro>();
    }
    TParametro& p = *slot;
    p.Index = static_cast<uint16_t>(index);
    p.Nome = SysUtils::UpperCase(NomeParametro(index));
    p.Descricao = descricao;
    p.Tipo = tipo;
    // A true default is held as 1, the text that TextoParaGravar stores for true.
    p.Padrao = (tipo == tpBooleano && padrao.AsBoolean()) ? Variant(1) : padrao;
    p.Flags = flags;
    p.Carregado = false;
    // The row found for another context is not this context's row: it is
    // looked up again on the next read.
    p.IdParametro = 0;
    p.Empresa = Empresa;
    p.Estacao.clear();
    p.IdUsuario = 0;
    // Needs Tipo and Padrao already in place. It may raise Alterado, which is why the flag is
    // cleared right after; otherwise GravaTodos would write untouched defaults.
    p.SetValor(padrao);
    p.Alterado = false;
    if (flags & EscopoEstacao) {
        p.Estacao = Estacao;
    }
    if (flags & EscopoUsuario) {
        p.IdUsuario = IdUsuario;
    }
}

TParametro& TParametros::Item(TParametroEnum index) {
    auto& slot = Itens.at(static_cast<size_t>(index));
    if (!slot) {
        throw DovInvalidArgument("Parâmetro não registrado: " + std::string(NomeParametro(index)));
    }
    return *slot;
}

// Accepts rows of this context as well as rows with NULL in a scope column, which apply to
// everyone there. Without a row the default set by Registra remains and IdParametro stays 0.
void TParametros::CarregaValor(TParametro& parametro) {
    // Marked first: a read that fails is not tried again on every access.
    parametro.Carregado = true;
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT IdParametro, Valor FROM TGerParametros WHERE Parametro = :Parametro"
        " AND (Empresa = :Empresa OR Empresa IS NULL) AND (IdUsuario = :IdUsuario OR IdUsuario IS NULL)"
        " AND (Estacao = :Estacao OR Estacao IS NULL)");
    query->ParamByName("Parametro").SetAsString(parametro.Nome);
    query->ParamByName("Empresa").SetAsInteger(Empresa);
    query->ParamByName("IdUsuario").SetAsInteger(IdUsuario);
    query->ParamByName("Estacao").SetAsString(Estacao);
    query->Open();
    // Rows come in the server's order; the last one read wins.
    for (; !query->Eof(); query->Next()) {
        parametro.SetValor(Variant(query->FieldByName("Valor").AsString()));
        parametro.IdParametro = query->FieldByName("IdParametro").AsInteger();
        // SetValor marks a value that differs from the default as changed, but one just read needs
        // no saving.
        parametro.Alterado = false;
    }
}

TParametro& TParametros::GetParametro(TParametroEnum index) {
    TParametro& p = Item(index);
    if (!p.Carregado) {
        CarregaValor(p);
    }
    return p;
}

void TParametros::GravaTodos() {
    for (auto& p : Itens) {
        // Slots whose index was never registered are null. Grava itself passes over unchanged
        // parameters, so only edits reach the database.
        if (p) {
            p->Grava();
        }
    }
}

void TParametros::AoReceberEvento(std::string_view nome) {
    if (nome == EventoParametrosAtualizados) {
        Recarrega();
    }
}

// ---------------------------------------------------------------- free functions

std::string ChaveEstacao() { return ComputerName() + "-" + WindowsUserName(); }

int ProximoIdParametro() {
    // COALESCE turns the NULL of an empty table into 0, so the first id is 1; with 41 as the
    // highest, the next is 42.
    return SelectValue("SELECT COALESCE(MAX(IdParametro), 0) FROM TGerParametros").AsInteger() + 1;
}

TParametro& Parametro(TParametroEnum index) {
    if (!Parametros) {
        throw DovException("Parâmetros do sistema não inicializados");
    }
    return Parametros->GetParametro(index);
}

// Gives the value without conversion: one read from a row may be text even for a number, so use
// AsInteger, AsFloat or AsBoolean when the type matters.
Variant ValorParametro(TParametroEnum index) { return Parametro(index).Valor; }

void GravaParametro(TParametroEnum index, const Variant& value) {
    // Fetching through Parametro reads the row first, so SetValor compares with the stored value
    // and Grava knows the id it may have to delete.
    TParametro& p = Parametro(index);
    p.SetValor(value);
    p.Grava();
}

uint8_t TipoParametroDoVariant(TVarType type) {
    switch (type) {
        case varSmallint:
        case varInteger:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return tpInteiro;
        // Dates are kept as text, having no parameter type of their own.
        case varDate:
        case varString:
            return tpTexto;
        case varBoolean:
            return tpBooleano;
        case varSingle:
        case varDouble:
        case varCurrency:
            return tpDecimal;
        default:
            // Registra calls this for each default, so a catalogue default of an unlisted type
            // stops the registration here.
            throw DovException("Tipo de parâmetro não suportado!");
    }
}

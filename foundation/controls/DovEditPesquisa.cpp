/*
 * Looks up the record whose key was typed into an edit and copies up to three of its columns into
 * other controls. Localiza drives the work: it makes the query on first use, has PreparaConsulta
 * set its statement and parameters, opens it, and then fills the controls or handles the missing
 * record. PreparaConsulta either keeps the statement's own WHERE or builds a condition from the
 * table's primary key. One query object serves all look-ups of an instance, so it is closed before
 * each new statement.
 */
#include "foundation/controls/DovEditPesquisa.h"

#include "foundation/DovEmitente.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovTableDefinitions.h"
#include "foundation/controls/DovEdit.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cctype>

namespace {

// The currency edit is tested before the plain line edit so that it ends at zero and not blank. A
// control of none of these kinds is left as it is.
void ClearControl(QWidget* control) {
    if (auto* currency = qobject_cast<TDovCustomCurrencyEdit*>(control)) {
        currency->SetValue(0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->clear();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(-1);
    }
}

// The two edit kinds with a SetValue of their own are tested first; the others receive the value
// as text. A null or empty value becomes 0 in a currency edit.
void ShowValue(QWidget* control, const Variant& value) {
    if (auto* edit = qobject_cast<TDovCustomEdit*>(control)) {
        edit->SetValue(value);
    } else if (auto* currency = qobject_cast<TDovCustomCurrencyEdit*>(control)) {
        currency->SetValue(value.IsNullOrEmpty() ? 0.0 : value.AsDouble());
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(QString::fromStdString(VarToStr(value)));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(QString::fromStdString(VarToStr(value)));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // In a combo box that is not editable this only selects an item with the same text;
        // without a match the selection stays.
        combo->setCurrentText(QString::fromStdString(VarToStr(value)));
    }
}

// The statement as one text, its lines joined by line breaks.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The break is added only once there is text, so empty lines at the start vanish and a
        // list of empty lines gives an empty statement.
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

bool IsIdentifierChar(char ch) {
    // The cast is needed because isalnum is undefined for negative char values, which accented
    // letters can have.
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '$';
}

// Position of word in text as a whole word, compared in upper case; npos
// when absent.
size_t FindWord(const std::string& text, std::string_view word) {
    // The position found in the upper-case copy is used by callers on the original text, so
    // UpperCase must keep the length, and word must be passed in capitals.
    const std::string upper = SysUtils::UpperCase(text);
    size_t at = upper.find(word);
    while (at != std::string::npos) {
        bool startOk = at == 0 || !IsIdentifierChar(upper[at - 1]);
        size_t end = at + word.size();
        bool endOk = end >= upper.size() || !IsIdentifierChar(upper[end]);
        if (startOk && endOk) {
            return at;
        }
        // A hit inside a longer name is passed over: in "DT_FROM, X FROM T" the first FROM follows
        // "_" and the search goes on to the second.
        at = upper.find(word, at + 1);
    }
    return std::string::npos;
}

// The table named after FROM: a plain name, or a quoted one.
std::string TableAfterFrom(const std::string& select) {
    size_t at = FindWord(select, "FROM");
    if (at == std::string::npos) {
        return std::string();
    }
    size_t pos = at + 4;
    while (pos < select.size() && std::isspace(static_cast<unsigned char>(select[pos]))) {
        ++pos;
    }
    // A quoted name may hold spaces and is returned without its quotes; a missing closing quote
    // gives an empty name.
    if (pos < select.size() && select[pos] == '"') {
        size_t close = select.find('"', pos + 1);
        return close == std::string::npos ? std::string() : select.substr(pos + 1, close - pos - 1);
    }
    size_t end = pos;
    while (end < select.size() && IsIdentifierChar(select[end])) {
        ++end;
    }
    return select.substr(pos, end - pos);
}

// The typed text as the value of a key column of that type.
void BindKey(TParam& param, const TFieldDefinition& column, const std::string& texto) {
    // Numbers and dates are converted from the trimmed text, while text columns receive it exactly
    // as typed.
    const std::string trimmed = SysUtils::Trim(texto);
    switch (column.TypeCode) {
    case ftcChar:
    case ftcVarchar:
        param.SetAsString(texto);
        break;
    case ftcSmallint:
    case ftcInteger:
        param.SetAsInteger(SysUtils::StrToInt(trimmed));
        break;
    case ftcBigint:
        // Firebird keeps NUMERIC and DECIMAL as scaled integers, with a negative scale for the
        // decimals, so such a key may be typed with a fraction.
        if (column.Scale < 0) {
            param.SetAsFloat(SysUtils::StrToFloat(trimmed));
        } else {
            param.SetAsLargeInt(SysUtils::StrToInt64(trimmed));
        }
        break;
    case ftcFloat:
    case ftcDouble:
        param.SetAsFloat(SysUtils::StrToFloat(trimmed));
        break;
    case ftcDate:
        param.SetAsDate(SysUtils::StrToDate(trimmed));
        break;
    case ftcTime:
        param.SetAsTime(SysUtils::StrToTime(trimmed));
        break;
    case ftcTimestamp:
        param.SetAsDateTime(SysUtils::StrToDateTime(trimmed));
        break;
    default:
        param.SetAsString(texto);
        break;
    }
}

int32_t CodigoEmpresaAtual() {
    if (!EmpresaAtual) {
        throw DovException("Empresa atual não definida");
    }
    return EmpresaAtual->GetCodigo();
}

}  // namespace

TDovEditPesquisa::TDovEditPesquisa(TDovCustomEdit* owner) : FOwner(owner) {}

TDovEditPesquisa::~TDovEditPesquisa() = default;

void TDovEditPesquisa::LimpaResultados() {
    for (TFieldResult* result : {&Result1, &Result2, &Result3}) {
        // FielTo is a QPointer and turns null when its widget is destroyed, so a control that is
        // gone is skipped.
        if (result->FielTo) {
            ClearControl(result->FielTo);
        }
    }
}

// Needs FQuery to exist already, which Localiza ensures. It leaves the query closed, with its
// parameters bound and ready to open.
void TDovEditPesquisa::PreparaConsulta(const std::string& texto) {
    const std::string select = JoinLines(Select);
    IQuery& query = *FQuery;
    query.Close();

    if (!select.empty() && FindWord(select, "WHERE") != std::string::npos) {
        // The statement's own condition: each placeholder of the typed value
        // ("%s" or '%s' for a text, "%d" for a number) becomes a parameter.
        std::string text;
        std::vector<bool> numeric;
        size_t pos = 0;
        while (pos < select.size()) {
            // The quotes around a placeholder are consumed with it, since a parameter name inside
            // quotes would be a literal. "ID = %d AND NOME = '%s'" becomes "ID = :VALOR1 AND NOME
            // = :VALOR2".
            bool quoted = select.compare(pos, 4, "'%s'") == 0;
            bool textMark = quoted || select.compare(pos, 2, "%s") == 0;
            bool numberMark = select.compare(pos, 2, "%d") == 0;
            if (textMark || numberMark) {
                numeric.push_back(numberMark);
                text += ":VALOR" + std::to_string(numeric.size());
                pos += quoted ? 4 : 2;
            } else {
                text += select[pos++];
            }
        }
        query.SQL().SetText(text);
        // Every placeholder receives the same typed text, converted to a number only where the
        // mark was "%d".
        for (size_t i = 0; i < numeric.size(); ++i) {
            TParam& param = query.ParamByName("VALOR" + std::to_string(i + 1));
            if (numeric[i]) {
                param.SetAsLargeInt(SysUtils::StrToInt64(SysUtils::Trim(texto)));
            } else {
                param.SetAsString(texto);
            }
        }
        return;
    }

    // An explicit Tabela takes precedence over the name found in the statement.
    const std::string tabela = Tabela.empty() ? TableAfterFrom(select) : Tabela;
    TSQLConnection* connection = query.Query().SQLConnection();
    const TTable& table = TableDefinitions.GetTable(tabela, *connection);
    if (table.PrimaryKey.empty()) {
        throw DovException(SysUtils::Format("Tabela %s sem campos chaves", {Variant(tabela)}));
    }
    std::string condition = "WHERE ";
    // For a key of EMPRESA and CODIGO this compares EMPRESA with :CHAVE1 and CODIGO with :CHAVE2;
    // the binding loop below relies on the same numbering.
    for (size_t i = 0; i < table.PrimaryKey.size(); ++i) {
        if (i > 0) {
            condition += " AND ";
        }
        condition += QuotedIdentifier(table.PrimaryKey[i].Name) + " = :CHAVE" + std::to_string(i + 1);
    }
    if (select.empty()) {
        query.SQL().SetText("SELECT * FROM " + QuotedIdentifier(table.Name) + " " + condition);
    } else {
        // The condition goes at the very end, so a statement without WHERE must not finish with
        // ORDER BY or GROUP BY.
        query.SQL().SetText(select + " " + condition);
    }
    for (size_t i = 0; i < table.PrimaryKey.size(); ++i) {
        const TFieldDefinition& key = table.FieldByName(table.PrimaryKey[i].Name);
        TParam& param = query.ParamByName("CHAVE" + std::to_string(i + 1));
        if (SysUtils::SameText(key.Name, "EMPRESA")) {
            param.SetAsInteger(CodigoEmpresaAtual());
        } else {
            BindKey(param, key, texto);
        }
    }
}

bool TDovEditPesquisa::Localiza() {
    const std::string texto = FOwner->Texto();
    // With nothing to search or a blank key the look-up counts as successful, and the result
    // controls keep their contents.
    if ((Tabela.empty() && Select.empty()) || SysUtils::Trim(texto).empty()) {
        return true;
    }
    if (!FQuery) {
        FQuery = NewQuery();
    }
    PreparaConsulta(texto);
    FQuery->Open();

    if (FQuery->IsEmpty()) {
        // The handler replaces the default reaction entirely: no message is raised and the edit is
        // not cleared here.
        if (OnRecordNotFound) {
            return OnRecordNotFound(FOwner);
        }
        if (MostrarMensagem) {
            // The exception leaves before the clearing below, so the typed key stays in the edit
            // for correction.
            throw DovException(MostrarTexto.empty() ? std::string("Registro não encontrado")
                                                    : JoinList(MostrarTexto, "\r\n"));
        }
        FOwner->clear();
        return false;
    }
    for (TFieldResult* result : {&Result1, &Result2, &Result3}) {
        if (result->FielTo && !result->FielFrom.empty()) {
            ShowValue(result->FielTo, FQuery->FieldByName(result->FielFrom).Value());
        }
    }
    // Runs after the controls are filled and while the query is still open, so the handler can
    // read further columns of the row.
    if (OnRecordFound) {
        OnRecordFound(FOwner, *FQuery);
    }
    return true;
}

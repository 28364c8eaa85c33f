/*
 * Finds the columns a reader needs once per data set and converts their cells to the program's
 * types. Maps are registered under a reader class; preparing an import looks up that class or its
 * nearest registered ancestor and resolves each map's column names to positions. Rows then reuse
 * the cached resolution as long as the data set and its generation stay the same, and a map that
 * was not prepared resolves itself on first use. One mutex guards the registry and another, in
 * each map, guards its cache.
 */
#include "converter/engine/UMapaLeitura.h"

#include "foundation/DovStrUtils.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace UMapaLeitura {

namespace {

// Joins the alternative names of one column for the error message: {"CODIGO", "COD"} gives "CODIGO
// ou COD".
std::string juntaNomes(const std::vector<std::string>& nomes) {
    std::string texto;
    for (const std::string& nome : nomes) {
        if (!texto.empty()) {
            texto += " ou ";
        }
        texto += nome;
    }
    return texto;
}

// Reader class -> its maps, in registration order.
struct TRegistro {
    std::mutex Trava;
    std::vector<std::pair<TClasseLeitor, std::vector<const TMapaLeituraBase*>>> Itens;
};

// A static inside the function is built on the first call, so a map can be registered during
// static initialisation of another source file without depending on the order in which files are
// initialised.
TRegistro& registro() {
    static TRegistro r;
    return r;
}

}  // namespace

EColunaNaoEncontrada::EColunaNaoEncontrada(std::string_view leitor, std::string_view coluna)
    : DovException("Leitor " + std::string(leitor) + ": coluna " + std::string(coluna) + " não encontrada na origem") {}

// --- cells -------------------------------------------------------------------

bool TCelula::IsNull() const {
    // A default value, when set, answers alone and the data set is not touched. Without one,
    // semLinha is tested before the data set is asked, so no cell is read for a missing row. Valor
    // and Texto follow the same order.
    if (FPadrao != nullptr) {
        return FPadrao->IsNullOrEmpty();
    }
    return semLinha() || FDataSet->CellIsNull(linha(), FColuna);
}

Variant TCelula::Valor() const {
    if (FPadrao != nullptr) {
        return *FPadrao;
    }
    return semLinha() ? Variant::Null() : FDataSet->CellValue(linha(), FColuna);
}

// The view answered may point into buffer, so the caller must keep buffer alive and unchanged
// while using it. The data set's own text is used without a copy when CellTextView can give it;
// otherwise the text is built in buffer. With no row the view is empty and buffer is left as it
// was.
std::string_view TCelula::Texto(std::string& buffer) const {
    if (FPadrao != nullptr) {
        buffer = VarToStr(*FPadrao);
        return buffer;
    }
    if (semLinha()) {
        return {};
    }
    std::string_view texto;
    if (FDataSet->CellTextView(linha(), FColuna, texto)) {
        return texto;
    }
    buffer = FDataSet->CellText(linha(), FColuna);
    return buffer;
}

// --- conversions -------------------------------------------------------------

std::string Texto(std::string_view texto) { return std::string(texto); }
std::string Aparado(std::string_view texto) { return SysUtils::Trim(texto); }
std::string SoDigitos(std::string_view texto) { return OnlyNumbers(texto); }
std::string Maiuscula(std::string_view texto) { return Utf8::UpperCase(texto); }
// Accents are removed first, so UpperCase works on text already without them.
std::string MaiusculaSemAcento(std::string_view texto) { return SysUtils::UpperCase(RemoveAccents(texto)); }
std::string MaiusculaSemAcentoAparado(std::string_view texto) { return SysUtils::Trim(MaiusculaSemAcento(texto)); }

// Null and empty become 0, but a failing conversion raises. InteiroOuZero is the tolerant form,
// which also turns unreadable values into 0.
int Inteiro(const Variant& valor) { return valor.IsNullOrEmpty() ? 0 : valor.AsInteger(); }

int InteiroOuZero(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return 0;
    }
    if (valor.IsText()) {
        // Text goes through StrToIntDef, which answers 0 for something like "12A" without raising;
        // the handler below covers the other types.
        return SysUtils::StrToIntDef(valor.AsString(), 0);
    }
    try {
        return valor.AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

double Real(const Variant& valor) { return valor.IsNullOrEmpty() ? 0.0 : valor.AsDouble(); }
Currency Decimal(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return Currency();
    }
    if (valor.VarType() == varDouble || valor.VarType() == varSingle) {
        // A column of more than four decimals arrives as a double: its
        // shortest text is the source's own decimal (19.99995, where the
        // double is 19.9999499...), rounded once from there. Written without
        // an exponent, so that a small amount (0.00005) is rounded the same
        // way.
        char texto[64];
        // Without a precision argument to_chars writes the shortest text that reads back as the
        // same double. A number too long for the 64 characters, such as 1e70, sets erro, and the
        // conversion falls to AsCurrency below.
        auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, valor.AsDouble(), std::chars_format::fixed);
        if (erro == std::errc()) {
            std::string decimal(texto, size_t(fim - texto));
            // to_chars writes a dot whatever the locale, while TryParse is given the separator set
            // in FormatSettings.
            std::replace(decimal.begin(), decimal.end(), '.', SysUtils::FormatSettings.DecimalSeparator);
            if (std::optional<Currency> exato = Currency::TryParse(decimal)) {
                return *exato;
            }
        }
    }
    return valor.AsCurrency();
}

// No value means no date: null, empty and blank text answer nullopt. Text that is not blank but is
// no date is not treated as missing; StrToDateTime raises for it.
std::optional<TDateTime> Data(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return std::nullopt;
    }
    if (!valor.IsText()) {
        return valor.AsDateTime();
    }
    std::string texto = SysUtils::Trim(valor.AsString());
    if (texto.empty()) {
        return std::nullopt;
    }
    return SysUtils::StrToDateTime(texto);
}

// --- the map -------------------------------------------------------------------

void TMapaLeituraBase::NomeiaColuna(Exception& falha, const TMemDataSet& dataSet, int posicao,
                                    const TCelula& celula) {
    // posicao indexes the field definitions directly, so it must be the position of a column that
    // was found, never the -1 of an absent optional one.
    AddColumnContext(falha, dataSet.FieldDefs()[size_t(posicao)].Name, celula.Valor());
}

void TMapaLeituraBase::Prepara(const TMemDataSet& dataSet, std::string_view leitor) const {
    // Resolved before the lock is taken, because resolve locks FTrava itself and a std::mutex
    // cannot be locked twice by one thread. If a required column is missing, the exception leaves
    // the previous resolution in place.
    std::shared_ptr<const TResolucao> resolucao = resolve(dataSet, leitor, true);
    std::lock_guard<std::mutex> trava(FTrava);
    FUltima = std::move(resolucao);
}

uint64_t TMapaLeituraBase::Resolucoes() const {
    std::lock_guard<std::mutex> trava(FTrava);
    return FResolucoes;
}

std::shared_ptr<const TMapaLeituraBase::TResolucao> TMapaLeituraBase::Resolucao(const TMemDataSet& dataSet,
                                                                               std::string_view leitor) const {
    {
        std::lock_guard<std::mutex> trava(FTrava);
        // Both the address and the generation must match: a different data set, or the same one
        // with another generation, is resolved again, since the stored positions may no longer
        // fit.
        if (FUltima && FUltima->DataSet == &dataSet && FUltima->Geracao == dataSet.Generation()) {
            return FUltima;
        }
    }
    // A data set the import did not prepare (a reader used on its own):
    // found now, and kept for its next rows.
    std::shared_ptr<const TResolucao> resolucao = resolve(dataSet, leitor, false);
    std::lock_guard<std::mutex> trava(FTrava);
    // Two threads may both get here and resolve; the last one stays cached. Each still returns its
    // own result, which the shared pointer keeps alive after it is replaced in the cache.
    FUltima = resolucao;
    return resolucao;
}

std::shared_ptr<const TMapaLeituraBase::TResolucao> TMapaLeituraBase::resolve(const TMemDataSet& dataSet,
                                                                             std::string_view leitor,
                                                                             bool leitorDaImportacao) const {
    // The import names the reader class it opened; a reader used on its own
    // is named by the class its map was registered for.
    std::string nomeLeitor(leitor);
    {
        std::lock_guard<std::mutex> trava(FTrava);
        // Counted before the columns are looked up, so a resolution that ends in an exception is
        // included.
        ++FResolucoes;
        if (!leitorDaImportacao && !FLeitor.empty()) {
            nomeLeitor = FLeitor;
        }
    }
    auto resolucao = std::make_shared<TResolucao>();
    resolucao->DataSet = &dataSet;
    resolucao->Geracao = dataSet.Generation();
    resolucao->Posicoes.reserve(FColunas.size());
    for (const TColunaLeitura& coluna : FColunas) {
        // Names are tried in the order declared and the first one present wins. An absent optional
        // column keeps -1.
        int posicao = -1;
        for (const std::string& nome : coluna.Nomes) {
            posicao = dataSet.FieldIndex(nome);
            if (posicao >= 0) {
                break;
            }
        }
        if (posicao < 0 && coluna.Obrigatoria) {
            throw EColunaNaoEncontrada(nomeLeitor, juntaNomes(coluna.Nomes));
        }
        // One position is added for every column, found or not, so Posicoes has the same indexes
        // as FColunas.
        resolucao->Posicoes.push_back(posicao);
    }
    return resolucao;
}

// --- per reader class ------------------------------------------------------------

bool Registra(TClasseLeitor classeLeitor, const TMapaLeituraBase& mapa) {
    TRegistro& r = registro();
    std::lock_guard<std::mutex> trava(r.Trava);
    {
        std::lock_guard<std::mutex> travaMapa(mapa.FTrava);
        // The first class registered gives the map its name for messages; registering the same map
        // for another class does not change it.
        if (mapa.FLeitor.empty() && classeLeitor != nullptr) {
            mapa.FLeitor = classeLeitor->ClassName();
        }
    }
    for (auto& [classe, mapas] : r.Itens) {
        if (classe == classeLeitor) {
            // Only the address is stored, so the map must outlive the registry's use of it.
            mapas.push_back(&mapa);
            return true;
        }
    }
    r.Itens.push_back({classeLeitor, {&mapa}});
    return true;
}

void Prepara(TClasseLeitor classeLeitor, const TMemDataSet& dataSet) {
    std::vector<const TMapaLeituraBase*> mapas;
    {
        TRegistro& r = registro();
        std::lock_guard<std::mutex> trava(r.Trava);
        // Climbs from the class to its ancestors and stops at the first with maps. Maps are not
        // merged: a class with its own registration does not get those of its parent.
        for (TClasseLeitor classe = classeLeitor; classe != nullptr && mapas.empty(); classe = classe->ClassParent()) {
            for (const auto& [registrada, seus] : r.Itens) {
                if (registrada == classe) {
                    mapas = seus;
                    break;
                }
            }
        }
    }
    // Works on a copy of the list after the registry's lock is released, so resolving, which may
    // raise, does not block other registrations. With no maps, or a null class, nothing happens.
    for (const TMapaLeituraBase* mapa : mapas) {
        // Errors name the class that was opened, even when the maps came from an ancestor.
        mapa->Prepara(dataSet, classeLeitor->ClassName());
    }
}

}  // namespace UMapaLeitura

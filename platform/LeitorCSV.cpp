/*
 * Reads a delimited text file and hands its rows, typed, to an IDestino, following the file's
 * section in the folder's schema.ini. LeLayout or TPasta::Layout turns that section into a
 * TLayout; the free Le settles the columns, if need be with a first TLeitura that only examines
 * the file, and reads the rows with a second. A TLeitura feeds libcsv line by line, gathers the
 * fields as UTF-8 in its callbacks and converts them when a record ends. The destination gets
 * Colunas once, before any Linha. Encena runs this into a staged table and commits only after Le
 * has returned.
 */
#include "platform/LeitorCSV.h"

#include "platform/IniFile.h"
#include "platform/SourceStaging.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace LeitorCSV {

namespace {

// ---------------------------------------------------------------------------
// Code pages

// Code points of the bytes 0x80 to 0xFF of code page 850 (the OEM code page
// of a Portuguese-language Windows).
constexpr char32_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 form of every byte of a single-byte code page.
struct TTabelaUtf8 {
    // Tamanho[b] says how many of the four bytes count; the rest are zero. The fixed width lets
    // ParaUtf8 copy an entry with one constant-size memcpy and then advance by Tamanho.
    char Bytes[256][4];
    unsigned char Tamanho[256];
};

// Bytes under 0x80 are ASCII in both pages; the upper half comes from kCp850 or Win1252. A page
// other than OEM850 gets the Windows-1252 half, so Utf8 must not be passed in.
TTabelaUtf8 montaTabela(TCodigoPagina pagina) {
    TTabelaUtf8 tabela{};
    for (int b = 0; b < 256; ++b) {
        char32_t cp = b < 0x80 ? char32_t(b)
                      : pagina == TCodigoPagina::OEM850 ? kCp850[b - 0x80]
                                                        : Win1252::ToCodePoint(static_cast<unsigned char>(b));
        std::string utf8;
        Utf8::Append(utf8, cp);
        std::memcpy(tabela.Bytes[b], utf8.data(), utf8.size());
        tabela.Tamanho[b] = static_cast<unsigned char>(utf8.size());
    }
    return tabela;
}

// Both tables are built at the first call, once even when threads race for it, as C++ guarantees
// for static locals. ParaUtf8 has already returned for Utf8, so "not OEM850" means Windows-1252
// here.
const TTabelaUtf8& tabelaDe(TCodigoPagina pagina) {
    static const TTabelaUtf8 oem = montaTabela(TCodigoPagina::OEM850);
    static const TTabelaUtf8 ansi = montaTabela(TCodigoPagina::Ansi1252);
    return pagina == TCodigoPagina::OEM850 ? oem : ansi;
}

// ---------------------------------------------------------------------------
// schema.ini

struct TNomeTipo {
    std::string_view Nome;
    TTipoColuna Tipo;
};

// The text driver's type names (its own and the ODBC ones), any case.
constexpr TNomeTipo kTipos[] = {
    {"Char", TTipoColuna::Texto},       {"Text", TTipoColuna::Texto},     {"Memo", TTipoColuna::Memo},
    {"LongChar", TTipoColuna::Memo},    {"Integer", TTipoColuna::Inteiro}, {"Short", TTipoColuna::Inteiro},
    {"Long", TTipoColuna::Inteiro},     {"Byte", TTipoColuna::Inteiro},   {"Single", TTipoColuna::Real},
    {"Double", TTipoColuna::Real},      {"Float", TTipoColuna::Real},     {"Currency", TTipoColuna::Moeda},
    {"Date", TTipoColuna::Data},        {"DateTime", TTipoColuna::Data},  {"Bit", TTipoColuna::Logico},
};

struct TNomePagina {
    std::string_view Nome;
    TCodigoPagina Pagina;
};

// Several spellings, code page numbers included, lead to the same page; leCodigoPagina takes the
// first that matches without regard to case.
constexpr TNomePagina kPaginas[] = {
    {"OEM", TCodigoPagina::OEM850},   {"850", TCodigoPagina::OEM850},    {"ANSI", TCodigoPagina::Ansi1252},
    {"1252", TCodigoPagina::Ansi1252}, {"UTF-8", TCodigoPagina::Utf8},    {"UTF8", TCodigoPagina::Utf8},
    {"65001", TCodigoPagina::Utf8},
};

// One section of schema.ini as the readers below see it. It keeps a reference to the TIniFile and
// must not outlive it; layoutDaSecao uses it only as a local.
class TSecao {
public:
    TSecao(const TIniFile& ini, std::string nome) : FIni(ini), FNome(std::move(nome)) {}

    // [[noreturn]] lets the readers that return a value end in this call. The exception names
    // schema.ini, not the data file, since that is where the wrong entry stands.
    [[noreturn]] void Falha(const std::string& texto) const {
        throw EArquivoCSV("Arquivo \"" + FIni.FileName() + "\", seção [" + FNome + "]: " + texto, FIni.FileName());
    }
    std::string Le(std::string_view chave) const { return SysUtils::Trim(FIni.ReadString(FNome, chave, "")); }
    // leBooleano, leFormato and leCodigoPagina fall back to their default only when this is false;
    // a key that is present with an empty value is refused instead.
    bool Tem(std::string_view chave) const { return FIni.ValueExists(FNome, chave); }
    std::vector<std::string> Chaves() const { return FIni.ReadSection(FNome); }

private:
    const TIniFile& FIni;
    std::string FNome;
};

// padrao serves a missing key only. Any other word, "Yes" included, fails rather than passing for
// False.
bool leBooleano(const TSecao& secao, std::string_view chave, bool padrao) {
    if (!secao.Tem(chave)) {
        return padrao;
    }
    std::string valor = secao.Le(chave);
    if (SysUtils::SameText(valor, "True") || valor == "1") {
        return true;
    }
    if (SysUtils::SameText(valor, "False") || valor == "0") {
        return false;
    }
    secao.Falha(std::string(chave) + " com o valor \"" + valor + "\", que não é True nem False");
}

char leFormato(const TSecao& secao) {
    if (!secao.Tem("Format")) {
        return ',';
    }
    std::string valor = secao.Le("Format");
    if (SysUtils::SameText(valor, "CSVDelimited")) {
        return ',';
    }
    if (SysUtils::SameText(valor, "TabDelimited")) {
        return '\t';
    }
    constexpr std::string_view prefixo = "Delimited(";
    // "Delimited(;)" has twelve characters: ten of the prefix, the delimiter at index 10 and the
    // bracket. Fixing the length first is what makes the index valid and limits the delimiter to
    // one byte.
    if (valor.size() == prefixo.size() + 2 && SysUtils::SameText(valor.substr(0, prefixo.size()), prefixo) &&
        valor.back() == ')') {
        char delimitador = valor[prefixo.size()];
        // The quote and the line breaks already have a meaning to the parser. A byte from 0x80 up
        // could be part of a longer UTF-8 character, and libcsv compares single bytes.
        if (delimitador != '"' && delimitador != '\r' && delimitador != '\n' &&
            static_cast<unsigned char>(delimitador) < 0x80) {
            return delimitador;
        }
    }
    secao.Falha("formato \"" + valor + "\" desconhecido (CSVDelimited, TabDelimited ou Delimited(x))");
}

TCodigoPagina leCodigoPagina(const TSecao& secao) {
    if (!secao.Tem("CharacterSet")) {
        return TCodigoPagina::Ansi1252;
    }
    std::string valor = secao.Le("CharacterSet");
    for (const TNomePagina& pagina : kPaginas) {
        if (SysUtils::SameText(valor, pagina.Nome)) {
            return pagina.Pagina;
        }
    }
    secao.Falha("conjunto de caracteres \"" + valor + "\" desconhecido (OEM, ANSI ou UTF-8)");
}

// "Col3=\"Razão Social\" Char Width 100": the name, the type, the width.
TColuna leColuna(const TSecao& secao, const std::string& chave, const std::string& valor) {
    // In the example above the quotes give the name Razão Social and leave " Char Width 100" in
    // resto, which splits into the words Char, Width and 100. Without quotes the name ends at the
    // first blank or tab, so a name holding blanks needs them.
    TColuna coluna;
    std::string_view resto = valor;
    if (!resto.empty() && resto.front() == '"') {
        size_t fecha = resto.find('"', 1);
        if (fecha == std::string_view::npos) {
            secao.Falha(chave + " com o nome sem as aspas de fechamento");
        }
        coluna.Nome = std::string(resto.substr(1, fecha - 1));
        resto.remove_prefix(fecha + 1);
    } else {
        size_t branco = resto.find_first_of(" \t");
        coluna.Nome = std::string(resto.substr(0, branco));
        resto.remove_prefix(branco == std::string_view::npos ? resto.size() : branco);
    }
    if (SysUtils::Trim(coluna.Nome).empty()) {
        secao.Falha(chave + " sem nome de coluna");
    }
    std::vector<std::string> palavras;
    for (size_t pos = 0; pos < resto.size();) {
        size_t inicio = resto.find_first_not_of(" \t", pos);
        if (inicio == std::string_view::npos) {
            break;
        }
        size_t fim = std::min(resto.find_first_of(" \t", inicio), resto.size());
        palavras.emplace_back(resto.substr(inicio, fim - inicio));
        pos = fim;
    }
    if (palavras.empty()) {
        return coluna;  // no type: text, as the driver takes it
    }
    bool conhecido = false;
    for (const TNomeTipo& tipo : kTipos) {
        if (SysUtils::SameText(palavras[0], tipo.Nome)) {
            coluna.Tipo = tipo.Tipo;
            conhecido = true;
            break;
        }
    }
    if (!conhecido) {
        secao.Falha(chave + " com o tipo \"" + palavras[0] + "\" desconhecido");
    }
    // i counts the words used up: 1 after the type, 3 after "Width 100". Whatever is left beyond
    // it is reported, so a misspelt Width is not silently ignored.
    size_t i = 1;
    if (i < palavras.size() && SysUtils::SameText(palavras[i], "Width")) {
        int largura = 0;
        if (i + 1 >= palavras.size() || !SysUtils::TryStrToInt(palavras[i + 1], largura) || largura <= 0) {
            secao.Falha(chave + " com a largura (Width) sem um número positivo");
        }
        coluna.Largura = largura;
        i += 2;
    }
    if (i < palavras.size()) {
        secao.Falha(chave + " com \"" + palavras[i] + "\" depois do tipo");
    }
    return coluna;
}

// The number of a "ColN" key; 0 for other keys.
int numeroDaColuna(std::string_view chave) {
    if (chave.size() < 4 || !SysUtils::SameText(chave.substr(0, 3), "Col")) {
        return 0;
    }
    int numero = 0;
    // "ColNameHeader" starts with Col too, so the whole rest of the key must be digits: "Col12"
    // gives 12, while "ColNameHeader" and "Col3x" give 0 and are not taken for columns.
    auto [fim, erro] = std::from_chars(chave.data() + 3, chave.data() + chave.size(), numero);
    return erro == std::errc() && fim == chave.data() + chave.size() && numero > 0 ? numero : 0;
}

// nome picks the section, arquivo is the path kept for opening the file and for messages. A
// missing section is no error: the TLayout keeps its own defaults, with TemSecao false.
TLayout layoutDaSecao(const TIniFile& ini, const std::string& nome, const std::string& arquivo) {
    TLayout layout;
    layout.Arquivo = arquivo;
    layout.TemSecao = ini.SectionExists(nome);
    if (!layout.TemSecao) {
        return layout;
    }
    TSecao secao(ini, nome);
    layout.Cabecalho = leBooleano(secao, "ColNameHeader", true);
    layout.Delimitador = leFormato(secao);
    layout.CodigoPagina = leCodigoPagina(secao);
    // 0 is accepted: FimDeRegistro then sets no limit and the examination goes through the whole
    // file. A negative number is refused.
    if (secao.Tem("MaxScanRows")) {
        std::string valor = secao.Le("MaxScanRows");
        if (!SysUtils::TryStrToInt(valor, layout.MaxScanRows) || layout.MaxScanRows < 0) {
            secao.Falha("MaxScanRows com o valor \"" + valor + "\", que não é um número");
        }
    }
    // Empty when the key is missing, which LeData takes as the sign to use leDataPadrao.
    layout.FormatoData = secao.Le("DateTimeFormat");
    if (secao.Tem("DecimalSymbol")) {
        std::string valor = secao.Le("DecimalSymbol");
        // normalizaNumero takes the sign off and tests for digits before it looks for the mark, so
        // a minus or a digit could not work as one.
        if (valor.size() != 1 || (valor[0] >= '0' && valor[0] <= '9') || valor[0] == '-') {
            secao.Falha("DecimalSymbol com o valor \"" + valor + "\", que não é um caractere");
        }
        layout.SimboloDecimal = valor[0];
    }
    // Keyed by number, so the columns come out in numeric order, Col10 after Col9, however the
    // lines of the section are ordered.
    std::map<int, TColuna> colunas;
    for (const std::string& chave : secao.Chaves()) {
        int numero = numeroDaColuna(chave);
        // Two keys with the same number, such as Col1 and Col01, leave the first one listed in
        // force.
        if (numero == 0 || colunas.count(numero)) {
            continue;
        }
        colunas[numero] = leColuna(secao, chave, secao.Le(chave));
    }
    int esperado = 1;
    for (auto& [numero, coluna] : colunas) {
        // The position of a column in the file is its number, so a gap would shift the ones after
        // it. With Col1 and Col3 only, the second turn expects 2, finds 3 and reports Col2 as
        // missing.
        if (numero != esperado) {
            secao.Falha("falta Col" + std::to_string(esperado) + " antes de Col" + std::to_string(numero));
        }
        layout.Colunas.push_back(std::move(coluna));
        ++esperado;
    }
    return layout;
}

// The folder's schema.ini, found without regard to case as Windows finds it.
std::string caminhoDoSchema(const fs::path& pasta) {
    // The exact name is tried first, so the folder is listed only when that fails. If several
    // spellings exist side by side, the listing's first one is taken.
    fs::path exato = pasta / "schema.ini";
    std::error_code erro;
    if (fs::exists(exato, erro)) {
        return exato.string();
    }
    for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
        if (SysUtils::SameText(entrada.path().filename().string(), "schema.ini")) {
            return entrada.path().string();
        }
    }
    // With no schema.ini the usual path is returned all the same, so the callers build their
    // TIniFile without a special case.
    return exato.string();
}

// ---------------------------------------------------------------------------
// Numbers and dates

std::string_view apara(std::string_view texto) {
    // Trims blanks and tabs only. The result is a view into the caller's text and lasts no longer
    // than that text.
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t')) {
        texto.remove_prefix(1);
    }
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t')) {
        texto.remove_suffix(1);
    }
    return texto;
}

// The decimal mark of a number's text (its sign taken off): the section's
// symbol when it gives one; else the last of two marks, or a mark written
// once; 0 when every mark groups thousands.
char simboloDecimalDe(std::string_view texto, char simboloDecimal) {
    // "1.234,56" has both marks and the later one, the comma, is the decimal. "12,5" has a single
    // mark, so that is the decimal. "1.234.567" repeats its point, so the result is 0 and the
    // points only group.
    if (simboloDecimal != 0) {
        return simboloDecimal;
    }
    size_t ponto = texto.rfind('.');
    size_t virgula = texto.rfind(',');
    if (ponto != std::string_view::npos && virgula != std::string_view::npos) {
        return ponto > virgula ? '.' : ',';
    }
    if (ponto != std::string_view::npos) {
        return texto.find('.') == ponto ? '.' : 0;
    }
    if (virgula != std::string_view::npos) {
        return texto.find(',') == virgula ? ',' : 0;
    }
    return 0;
}

// The number as "[-]digits[.digits]" with the marks resolved; false when it
// is not one.
bool normalizaNumero(std::string_view texto, char simboloDecimal, std::string& saida) {
    // "-1.234,56" with no symbol given becomes "-1234.56". saida is cleared first and may hold a
    // partial number when the result is false, so callers use it only after true.
    texto = apara(texto);
    saida.clear();
    if (texto.empty()) {
        return false;
    }
    bool negativo = false;
    if (texto.front() == '-' || texto.front() == '+') {
        negativo = texto.front() == '-';
        texto.remove_prefix(1);
    }
    const char decimal = simboloDecimalDe(texto, simboloDecimal);
    // The other mark, and both when no decimal is written, group thousands.
    char milhar = decimal == ',' ? '.' : decimal == '.' ? ',' : 0;
    if (negativo) {
        saida += '-';
    }
    bool temDigito = false;
    bool temDecimal = false;
    // A grouping mark is dropped only after a digit and before the decimal; a second decimal
    // fails. The length of the groups is not checked, so "1.2.3" reads as 123; the stricter test
    // belongs to TPalpite, which must tell numbers from dates. With a symbol that is neither point
    // nor comma, both marks are refused.
    for (char c : texto) {
        if (c >= '0' && c <= '9') {
            saida += c;
            temDigito = true;
        } else if (c == decimal && !temDecimal) {
            saida += '.';
            temDecimal = true;
        } else if ((c == milhar || (decimal == 0 && (c == '.' || c == ','))) && !temDecimal && temDigito) {
            continue;
        } else {
            return false;
        }
    }
    return temDigito;
}

// Buffer that LeInteiro, LeReal and LeMoeda share so that a field costs no allocation once it has
// grown. One per thread; a view into it holds only until the next normalizaNumero that writes it
// on that thread.
thread_local std::string gNumero;

// Reads up to maximo digits; false when none.
bool leDigitos(std::string_view texto, size_t& pos, size_t maximo, int& valor, size_t& lidos) {
    // Stopping at maximo is what splits fields written without a separator: "20240105" read with
    // 4, 2 and 2 gives 2024, 1 and 5. The callers ask for at most four digits, so valor cannot
    // overflow.
    valor = 0;
    lidos = 0;
    while (pos < texto.size() && lidos < maximo && texto[pos] >= '0' && texto[pos] <= '9') {
        valor = valor * 10 + (texto[pos] - '0');
        ++pos;
        ++lidos;
    }
    return lidos > 0;
}

// The century turns at 30: 29 gives 2029 and 30 gives 1930.
int anoDeDoisDigitos(int ano) { return ano < 30 ? 2000 + ano : 1900 + ano; }

// The parsers above and below only collect digits; whether the month, day or hour exists is left
// to the two TryEncode calls. resultado is written only on success.
bool montaData(int ano, int mes, int dia, int hora, int minuto, int segundo, double& resultado) {
    TDateTime data;
    TDateTime tempo;
    if (!SysUtils::TryEncodeDate(ano, mes, dia, data) || !SysUtils::TryEncodeTime(hora, minuto, segundo, 0, tempo)) {
        return false;
    }
    resultado = data.Value() + tempo.Value();
    return true;
}

// Without a format: "d/m/yyyy" (also with "-" or "."), or "yyyy-mm-dd",
// either followed by an optional "h:n[:s]" after a blank or a "T".
bool leDataPadrao(std::string_view texto, double& dia) {
    // The length of the first number picks the order. "2024-01-05" starts with four digits, so it
    // is year, month, day; "5/1/24" starts with one, so it is day, month, year and 24 becomes
    // 2024. Three digits fit neither and fail.
    size_t pos = 0;
    int a = 0, b = 0, c = 0;
    size_t na = 0, nb = 0, nc = 0;
    auto separador = [&](char s) { return s == '/' || s == '-' || s == '.'; };
    if (!leDigitos(texto, pos, 4, a, na) || pos >= texto.size() || !separador(texto[pos])) {
        return false;
    }
    char sep = texto[pos++];
    // The second separator must repeat the first, so "05/01-2024" is refused.
    if (!leDigitos(texto, pos, 2, b, nb) || pos >= texto.size() || texto[pos] != sep) {
        return false;
    }
    ++pos;
    // After a four-digit year only a day can follow, hence two digits at most; otherwise this is
    // the year.
    if (!leDigitos(texto, pos, na == 4 ? 2 : 4, c, nc)) {
        return false;
    }
    int ano, mes, diaDoMes;
    if (na == 4) {
        ano = a, mes = b, diaDoMes = c;
    } else if (na <= 2) {
        // A year of one or three digits has no century to go by and is passed on as -1.
        diaDoMes = a, mes = b, ano = nc == 4 ? c : nc == 2 ? anoDeDoisDigitos(c) : -1;
    } else {
        return false;
    }
    int hora = 0, minuto = 0, segundo = 0;
    if (pos < texto.size()) {
        // Either a "T" right after the date or blanks, which a "T" may still follow. The time then
        // needs at least hours and minutes: "05/01/2024 10" fails for want of the colon.
        if (texto[pos] != ' ' && texto[pos] != 'T') {
            return false;
        }
        while (pos < texto.size() && texto[pos] == ' ') {
            ++pos;
        }
        if (pos < texto.size() && texto[pos] == 'T') {
            ++pos;
        }
        size_t n = 0;
        if (!leDigitos(texto, pos, 2, hora, n) || pos >= texto.size() || texto[pos] != ':') {
            return false;
        }
        ++pos;
        if (!leDigitos(texto, pos, 2, minuto, n)) {
            return false;
        }
        if (pos < texto.size() && texto[pos] == ':') {
            ++pos;
            if (!leDigitos(texto, pos, 2, segundo, n)) {
                return false;
            }
            if (pos < texto.size() && (texto[pos] == '.' || texto[pos] == ',')) {
                ++pos;
                while (pos < texto.size() && texto[pos] >= '0' && texto[pos] <= '9') {
                    ++pos;  // fractions of a second are dropped
                }
            }
        }
        // Anything left over, such as a zone mark after the seconds, makes the whole text
        // unreadable rather than being dropped.
        if (pos != texto.size()) {
            return false;
        }
    }
    return montaData(ano, mes, diaDoMes, hora, minuto, segundo, dia);
}

// With DateTimeFormat: its pattern letters read digits, everything else
// must be written as it stands; a text that ends where the time begins has
// the time 00:00.
bool leDataComFormato(std::string_view texto, std::string_view formato, double& dia) {
    // -1 marks a date part not yet read and is checked at the end. The time parts start at 0
    // because a text may leave them out.
    int ano = -1, mes = -1, diaDoMes = -1, hora = 0, minuto = 0, segundo = 0;
    size_t pos = 0;
    // "m" stands for the month until an hour has been read and for minutes after it: in
    // "dd/mm/yyyy hh:mm" the first pair sets mes, the second minuto.
    bool depoisDeHora = false;
    for (size_t f = 0; f < formato.size();) {
        char letra = static_cast<char>(std::tolower(static_cast<unsigned char>(formato[f])));
        // Equal letters form one field. Their number matters for the year only; "d" and "dd" both
        // read one or two digits.
        size_t repeticoes = 1;
        while (f + repeticoes < formato.size() &&
               std::tolower(static_cast<unsigned char>(formato[f + repeticoes])) == letra) {
            ++repeticoes;
        }
        bool ehCampo = letra == 'd' || letra == 'm' || letra == 'y' || letra == 'h' || letra == 'n' || letra == 's';
        if (!ehCampo) {
            if (pos >= texto.size()) {
                // The rest is only the time: the date stands alone.
                std::string_view resto = formato.substr(f);
                // "m" is not searched for, as it may mean minutes here. Should it be the month,
                // mes is still -1 and the check after the loop refuses the text.
                if (resto.find_first_of("dDyY") == std::string_view::npos && ano >= 0) {
                    break;
                }
                return false;
            }
            if (texto[pos] != formato[f]) {
                return false;
            }
            ++pos;
            ++f;
            continue;
        }
        // Covers a time that follows with no separator: "20240105" read with "yyyymmddhhnnss" is
        // used up when the "h" is reached and gives that day at 00:00.
        if (pos >= texto.size() && (letra == 'h' || letra == 'n' || letra == 's') && ano >= 0) {
            break;
        }
        int valor = 0;
        size_t lidos = 0;
        size_t maximo = letra == 'y' ? (repeticoes >= 3 ? 4 : 2) : 2;
        if (!leDigitos(texto, pos, maximo, valor, lidos)) {
            return false;
        }
        switch (letra) {
            case 'd': diaDoMes = valor; break;
            // Two digits under "yyyy" still count as a short year, so "24" gives 2024 and not the
            // year 24.
            case 'y': ano = repeticoes >= 3 && lidos > 2 ? valor : anoDeDoisDigitos(valor); break;
            case 'm':
                if (depoisDeHora) {
                    minuto = valor;
                } else {
                    mes = valor;
                }
                break;
            case 'h': hora = valor; depoisDeHora = true; break;
            case 'n': minuto = valor; break;
            case 's': segundo = valor; break;
        }
        f += repeticoes;
    }
    // Refuses text left after the pattern, and patterns that never supplied a year, a month or a
    // day.
    if (pos != texto.size() || ano < 0 || mes < 0 || diaDoMes < 0) {
        return false;
    }
    return montaData(ano, mes, diaDoMes, hora, minuto, segundo, dia);
}

// ---------------------------------------------------------------------------
// Column names

std::string nomeDoCabecalho(std::string_view texto, size_t posicao) {
    // Points become "#", as the text driver writes them in column names. An empty heading takes
    // its position counted from 1, so the third one is called F3.
    std::string nome(apara(texto));
    std::replace(nome.begin(), nome.end(), '.', '#');
    return nome.empty() ? "F" + std::to_string(posicao + 1) : nome;
}

// Repeated names (without regard to case) get the next free number: the
// name with 2, 3 and so on, past the numbers a column already holds. The
// next number to try is kept per name, so a header that repeats one name
// throughout costs no more than one with every name different.
void nomesUnicos(std::vector<TColuna>& colunas) {
    std::unordered_set<std::string> usados;
    std::unordered_map<std::string, int> proximo;  // folded name -> next number to try
    for (TColuna& coluna : colunas) {
        std::string base = Utf8::LowerCase(coluna.Nome);
        if (usados.insert(base).second) {
            continue;
        }
        // With the names A, A2, A the third finds "a2" taken and becomes A3; the number kept for
        // "a" is then 4. The reference stays good during the loop, since only usados is changed
        // there.
        int& n = proximo.try_emplace(base, 2).first->second;
        while (!usados.insert(base + std::to_string(n)).second) {
            ++n;
        }
        coluna.Nome += std::to_string(n++);
    }
}

// ---------------------------------------------------------------------------
// Types of the columns no ColN describes

// A column without a type in schema.ini gets the narrowest type every
// value of the records examined (MaxScanRows of them) fits, as the text
// driver guesses it: whole numbers in the range of a Long, else numbers,
// else dates, else text; a column with no value there is text. A value of
// a later record that does not fit reads as NULL, as in any typed column.
class TPalpite {
public:
    void Considera(std::string_view texto, const TLayout& layout) {
        // FimDeRegistro passes in only fields that are not empty, so blanks neither spoil a guess
        // nor count as a value. Each flag goes from true to false and never back: one misfit
        // settles it.
        FVisto = true;
        if (FInteiro && !cabeNumLong(texto)) {
            FInteiro = false;
        }
        double numero = 0;
        // While the column is still whole numbers this test is skipped, as those are numbers as
        // well. The value that ends FInteiro is tested at once, because the flag was cleared just
        // above.
        if (FReal && !FInteiro &&
            (!numeroBemEscrito(texto, layout.SimboloDecimal) || !LeReal(texto, layout.SimboloDecimal, numero))) {
            FReal = false;
        }
        if (FData && !LeData(texto, layout.FormatoData, numero)) {
            FData = false;
        }
    }
    // The order decides when several types fit: with DateTimeFormat "yyyymmdd" the text "20240105"
    // passes as a whole number and as a date, and the column becomes Inteiro.
    TTipoColuna Tipo() const {
        if (!FVisto) {
            return TTipoColuna::Texto;
        }
        if (FInteiro) {
            return TTipoColuna::Inteiro;
        }
        if (FReal) {
            return TTipoColuna::Real;
        }
        return FData ? TTipoColuna::Data : TTipoColuna::Texto;
    }

private:
    // Digits, a sign before them at most, between -2^31 and 2^31 - 1.
    static bool cabeNumLong(std::string_view texto) {
        texto = apara(texto);
        if (!texto.empty() && texto.front() == '+') {
            texto.remove_prefix(1);
        }
        int32_t valor = 0;
        // from_chars reports a number beyond 32 bits as out of range, so a column holding
        // 3000000000 goes on to Real.
        auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        return !texto.empty() && erro == std::errc() && fim == texto.data() + texto.size();
    }

    // A number as people write one: its thousands in groups of three
    // after the first, so "05.01.2024" is no number (a date, rather).
    static bool numeroBemEscrito(std::string_view texto, char simboloDecimal) {
        texto = apara(texto);
        if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
            texto.remove_prefix(1);
        }
        // For "1.234,56" the comma is the decimal, inteira is "1.234" and fracao "56": a group of
        // one, a group of three, then digits, so it passes. "1.234.567" has no decimal and is
        // checked as a whole.
        const char decimal = simboloDecimalDe(texto, simboloDecimal);
        size_t fimInteira = decimal == 0 ? texto.size() : std::min(texto.find(decimal), texto.size());
        std::string_view inteira = texto.substr(0, fimInteira);
        size_t grupo = 0;
        bool agrupado = false;
        for (char c : inteira) {
            if (c >= '0' && c <= '9') {
                ++grupo;
                continue;
            }
            // The first group may have one to three digits, each later one exactly three.
            // "05.01.2024" fails at its second point, where the group "01" has two.
            if ((c != '.' && c != ',') || c == decimal || grupo == 0 || (agrupado && grupo != 3) ||
                (!agrupado && grupo > 3)) {
                return false;
            }
            agrupado = true;
            grupo = 0;
        }
        // The last group ends at the decimal or at the end of the text, not at a mark, so the loop
        // has not checked it yet.
        if (grupo == 0 || (agrupado && grupo != 3)) {
            return false;
        }
        std::string_view fracao = fimInteira < texto.size() ? texto.substr(fimInteira + 1) : std::string_view{};
        // "5.000" with no decimal symbol set is five thousand where the mark
        // groups thousands and five where it is the decimal: no number can be
        // guessed from it without losing one reading, so its column stays text
        // and its reader decides.
        if (simboloDecimal == 0 && !agrupado && fracao.size() == 3) {
            return false;
        }
        return std::all_of(fracao.begin(), fracao.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    bool FVisto = false;  // a value that is not empty
    bool FInteiro = true;
    bool FReal = true;    // every whole number is one too
    bool FData = true;
};

// ---------------------------------------------------------------------------
// Parsing

// libcsv's parser states (its csv_parser.pstate): between records, and in
// a field (a quoted one left open at the end of the file).
constexpr int kForaDeRegistro = 0;
constexpr int kCampoIniciado = 2;

// Good for one pass over the file: Percorre resets the counters but not the libcsv parser, which
// an examination may leave in mid-record. The free Le therefore builds a second object for the
// rows. The layout is held by reference and must outlive it.
class TLeitura {
public:
    // destino may be nullptr for a reading that only examines the file.
    TLeitura(const TLayout& layout, IDestino* destino) : FLayout(layout), FDestino(destino) {
        if (csv_init(&FParser, CSV_EMPTY_IS_NULL) != 0) {
            throw EArquivoCSV("Sem memória para ler o arquivo \"" + layout.Arquivo + "\"", layout.Arquivo);
        }
        csv_set_delim(&FParser, static_cast<unsigned char>(layout.Delimitador));
        csv_set_quote(&FParser, '"');
        // libcsv trims blanks and tabs around unquoted fields; between tabs
        // only blanks.
        if (layout.Delimitador == '\t') {
            csv_set_space_func(&FParser, &soEspaco);
        }
    }
    ~TLeitura() { csv_free(&FParser); }
    // The parser owns the buffer that csv_free releases; a copy would release it a second time.
    TLeitura(const TLeitura&) = delete;
    TLeitura& operator=(const TLeitura&) = delete;

    // Looks at the header and, unless soCabecalho, the first records: the
    // columns the file gives, each typed by what those records hold in it.
    std::vector<TColuna> Examina(bool soCabecalho) {
        FExaminando = true;
        FSoCabecalho = soCabecalho;
        Percorre();
        std::vector<TColuna> colunas;
        // FLargura is the widest record seen, header or data. With three headings and an examined
        // record of five fields, the last two columns are named F4 and F5.
        for (size_t i = 0; i < FLargura; ++i) {
            TColuna coluna;
            coluna.Nome = i < FNomesCabecalho.size() ? FNomesCabecalho[i] : "F" + std::to_string(i + 1);
            if (i < FPalpites.size()) {
                coluna.Tipo = FPalpites[i].Tipo();
            }
            colunas.push_back(std::move(coluna));
        }
        return colunas;
    }

    size_t Le(std::vector<TColuna> colunas) {
        FExaminando = false;
        FColunas = std::move(colunas);
        FValores.resize(FColunas.size());
        Percorre();
        // A file with no data records never reaches the hand-over in FimDeRegistro; doing it here
        // still gives the destination its columns, so the table exists with no rows.
        if (!FColunasEntregues) {
            EntregaColunas();
        }
        return FLinhas;
    }

private:
    static int soEspaco(unsigned char c) { return c == ' '; }

    [[noreturn]] void Falha(const std::string& texto, int linha) const {
        throw EArquivoCSV("Arquivo \"" + FLayout.Arquivo + "\": " + texto, FLayout.Arquivo, linha);
    }

    void Percorre() {
        std::unique_ptr<FILE, int (*)(FILE*)> arquivo(std::fopen(FLayout.Arquivo.c_str(), "rb"), &std::fclose);
        if (!arquivo) {
            Falha(std::string("não foi possível abrir (") + std::strerror(errno) + ")", 0);
        }
        FLinha = 1;
        FInicioRegistro = 1;
        FRegistro = 0;
        FCampo = 0;
        FLinhas = 0;
        FPosicao = 0;
        FParar = false;
        static constexpr size_t kBloco = 1 << 18;
        std::unique_ptr<char[]> bloco(new char[kBloco]);
        bool primeiro = true;
        while (!FParar) {
            size_t lidos = std::fread(bloco.get(), 1, kBloco, arquivo.get());
            if (lidos == 0) {
                if (std::ferror(arquivo.get())) {
                    Falha("erro de leitura no byte " + std::to_string(FPosicao + 1), FLinha);
                }
                break;
            }
            const char* inicio = bloco.get();
            size_t tamanho = lidos;
            // The byte order mark would otherwise become part of the first heading or value. It is
            // looked for in the first block only, and still counts in FPosicao so that reported
            // positions match the file.
            if (primeiro && FLayout.CodigoPagina == TCodigoPagina::Utf8 && tamanho >= 3 &&
                std::memcmp(inicio, "\xEF\xBB\xBF", 3) == 0) {
                inicio += 3;
                tamanho -= 3;
                FPosicao += 3;
            }
            primeiro = false;
            // Text in a single-byte page or in UTF-8 has no zero bytes, while UTF-16 and binary
            // files usually do. The test precedes the parser for each block, and the position
            // reported counts from 1.
            if (const void* zero = std::memchr(inicio, 0, tamanho)) {
                size_t byte = FPosicao + size_t(static_cast<const char*>(zero) - inicio) + 1;
                Falha("não é um arquivo de texto (byte 0 na posição " + std::to_string(byte) + ", linha " +
                          std::to_string(FLinha + std::count(inicio, static_cast<const char*>(zero), '\n')) + ")",
                      FLinha);
            }
            Alimenta(inicio, tamanho);
            FPosicao += tamanho;
        }
        // Stopped on purpose by an examination: the parser may be in mid-record, so neither the
        // check for open quotes nor the final flush applies.
        if (FParar) {
            return;
        }
        // Must come before csv_fini, which without its strict options would deliver everything
        // after the open quote as one ordinary field.
        if (FParser.pstate == kCampoIniciado && FParser.quoted) {
            Falha("aspas abertas e não fechadas no registro que começa na linha " + std::to_string(FInicioRegistro),
                  FInicioRegistro);
        }
        // Flushes a last record that has no line break after it. That may run the callbacks once
        // more, hence one more Repassa.
        csv_fini(&FParser, &campo, &fimDeRegistro, this);
        Repassa();
    }

    // Line by line, so the callbacks know the line they are on.
    void Alimenta(const char* dados, size_t tamanho) {
        // pos moves from one line break to the next within the block. A line cut by the block's
        // end is fed in two parts; libcsv keeps its state in between, and FLinha goes up only with
        // the part that holds the break.
        size_t pos = 0;
        while (pos < tamanho && !FParar) {
            const void* quebra = std::memchr(dados + pos, '\n', tamanho - pos);
            size_t fim = quebra ? size_t(static_cast<const char*>(quebra) - dados) + 1 : tamanho;
            size_t n = fim - pos;
            // A short count means that libcsv itself failed. A failure kept from a callback is
            // rethrown first, as it came earlier and says more.
            if (csv_parse(&FParser, dados + pos, n, &campo, &fimDeRegistro, this) != n) {
                Repassa();
                Falha(std::string("não foi possível ler (") + csv_strerror(csv_error(&FParser)) + ")", FLinha);
            }
            Repassa();
            if (quebra) {
                ++FLinha;
                if (FParser.pstate == kForaDeRegistro) {
                    FInicioRegistro = FLinha;  // between records: the next one starts here
                }
            }
            pos = fim;
        }
    }

    // A failure inside a callback waits until libcsv has returned: nothing
    // may be thrown through its C frames.
    void Repassa() {
        if (FFalha) {
            std::exception_ptr falha = FFalha;
            FFalha = nullptr;
            std::rethrow_exception(falha);
        }
    }

    // Called by libcsv for each field, with the TLeitura as contexto. Once FParar is set, the rest
    // of the line handed to csv_parse still arrives here and is ignored.
    static void campo(void* dados, size_t tamanho, void* contexto) {
        auto* self = static_cast<TLeitura*>(contexto);
        if (self->FParar || self->FFalha) {
            return;
        }
        try {
            self->Campo(static_cast<const char*>(dados), tamanho);
        } catch (...) {
            self->FFalha = std::current_exception();
            self->FParar = true;
        }
    }

    static void fimDeRegistro(int, void* contexto) {
        auto* self = static_cast<TLeitura*>(contexto);
        if (self->FParar || self->FFalha) {
            return;
        }
        try {
            self->FimDeRegistro();
        } catch (...) {
            self->FFalha = std::current_exception();
            self->FParar = true;
        }
    }

    // FRegistro goes up only when a record ends, so this holds for all the fields of the first
    // record and for its end.
    bool EhCabecalho() const { return FLayout.Cabecalho && FRegistro == 0; }

    void Campo(const char* dados, size_t tamanho) {
        // Counted even when the field is not kept: FimDeRegistro needs the true width of the
        // record.
        size_t indice = FCampo++;
        // The header is kept in full, as it may name columns that schema.ini does not. When rows
        // are read, fields beyond the known columns are dropped here, before the cost of
        // converting them.
        bool guarda = EhCabecalho() || (FExaminando ? !FSoCabecalho : indice < FColunas.size());
        if (!guarda) {
            return;
        }
        // Both vectors grow and never shrink, so the strings keep their memory from record to
        // record. Entries past the current record's field count are leftovers and must not be
        // read.
        if (indice >= FTextos.size()) {
            FTextos.resize(indice + 1);
            FNulos.resize(indice + 1);
        }
        std::string& texto = FTextos[indice];
        // Quoted or not, an empty field is NULL.
        FNulos[indice] = dados == nullptr || tamanho == 0;
        if (FNulos[indice]) {
            texto.clear();
            return;
        }
        std::string_view bytes(dados, tamanho);
        if (FLayout.CodigoPagina == TCodigoPagina::Utf8) {
            // Checked on kept fields only; bytes in a dropped column do not stop the reading.
            // ParaUtf8 makes no such check for this page.
            if (!Utf8::IsValid(bytes)) {
                Falha("texto que não é UTF-8 na linha " + std::to_string(FLinha), FLinha);
            }
            texto.assign(bytes);
        } else {
            ParaUtf8(FLayout.CodigoPagina, bytes, texto);
        }
    }

    void FimDeRegistro() {
        size_t campos = FCampo;
        // Cleared before any return or exception, so that the next record starts at its first
        // column.
        FCampo = 0;
        if (EhCabecalho()) {
            ++FRegistro;
            FNomesCabecalho.clear();
            for (size_t i = 0; i < campos; ++i) {
                FNomesCabecalho.push_back(nomeDoCabecalho(FNulos[i] ? "" : FTextos[i], i));
            }
            FLargura = std::max(FLargura, campos);
            // When schema.ini gives the ColN, only the headings are wanted and the pass ends with
            // this record.
            FParar = FExaminando && FSoCabecalho;
            return;
        }
        ++FRegistro;
        if (FExaminando) {
            FLargura = std::max(FLargura, campos);
            if (FPalpites.size() < campos) {
                FPalpites.resize(campos);
            }
            for (size_t i = 0; i < campos; ++i) {
                if (!FNulos[i]) {
                    FPalpites[i].Considera(FTextos[i], FLayout);
                }
            }
            // Data records so far, the header left out: with a header and MaxScanRows 25 the pass
            // stops at the 26th record of the file.
            size_t dados = FRegistro - (FLayout.Cabecalho ? 1 : 0);
            if (FLayout.MaxScanRows > 0 && dados >= size_t(FLayout.MaxScanRows)) {
                FParar = true;
            }
            return;
        }
        if (!FColunasEntregues) {
            EntregaColunas();
        }
        for (size_t i = 0; i < FColunas.size(); ++i) {
            TValor& valor = FValores[i];
            // Every column starts afresh, since FValores is used for each row in turn. A record
            // with fewer fields than there are columns leaves the remaining ones at this empty
            // state, as does an empty field.
            valor = TValor{};
            if (i >= campos || FNulos[i]) {
                continue;
            }
            Converte(FColunas[i].Tipo, FTextos[i], valor);
        }
        // FValores is filled again for the next record, so a destination has to take what it needs
        // before it returns.
        FDestino->Linha(FValores.data(), FValores.size());
        ++FLinhas;
    }

    // Runs once per reading, guarded by FColunasEntregues: at the first data record, or from Le
    // when there was none.
    void EntregaColunas() {
        FColunasEntregues = true;
        if (FColunas.empty()) {
            // An empty file without ColN gives no columns at all; one named F1 keeps the table
            // from having none.
            FColunas.push_back(TColuna{"F1"});
            FValores.resize(1);
        }
        // Done here, after ColN, headings and F names have been put together, so that a clash
        // between two sources is caught as well.
        nomesUnicos(FColunas);
        FDestino->Colunas(FColunas);
    }

    // A text that does not fit its type gives NULL, not an error. valor.Inteiro serves three
    // types: the whole number, the currency times 10000, and 0 or 1 for Logico; valor.Real serves
    // numbers and dates. A destination must read the member that the column's type filled.
    void Converte(TTipoColuna tipo, const std::string& texto, TValor& valor) const {
        switch (tipo) {
            case TTipoColuna::Texto:
            case TTipoColuna::Memo:
                valor.Texto = texto;
                valor.Nulo = false;
                return;
            case TTipoColuna::Inteiro:
                valor.Nulo = !LeInteiro(texto, FLayout.SimboloDecimal, valor.Inteiro);
                return;
            case TTipoColuna::Real:
                valor.Nulo = !LeReal(texto, FLayout.SimboloDecimal, valor.Real);
                return;
            case TTipoColuna::Moeda:
                valor.Nulo = !LeMoeda(texto, FLayout.SimboloDecimal, valor.Inteiro);
                return;
            case TTipoColuna::Data:
                valor.Nulo = !LeData(texto, FLayout.FormatoData, valor.Real);
                return;
            case TTipoColuna::Logico: {
                bool logico = false;
                valor.Nulo = !LeLogico(texto, logico);
                valor.Inteiro = logico ? 1 : 0;
                return;
            }
        }
    }

public:
    // The header's names (after Examina).
    const std::vector<std::string>& NomesCabecalho() const { return FNomesCabecalho; }

private:
    std::vector<std::string> FNomesCabecalho;
    bool FSoCabecalho = false;
    std::vector<TPalpite> FPalpites;  // per column, of the records examined
    // References and pointers to what the caller owns; FDestino is null during an examination,
    // whose path never uses it.
    const TLayout& FLayout;
    IDestino* FDestino;
    csv_parser FParser{};
    bool FExaminando = false;
    bool FParar = false;
    std::exception_ptr FFalha;
    std::vector<TColuna> FColunas;
    std::vector<std::string> FTextos;
    // Runs parallel to FTextos: a nonzero entry means that the field was empty, whatever its
    // string holds.
    std::vector<char> FNulos;
    std::vector<TValor> FValores;
    bool FColunasEntregues = false;
    size_t FLargura = 0;  // the widest record examined
    size_t FCampo = 0;    // fields of the current record so far
    size_t FRegistro = 0;  // records finished, the header included
    size_t FLinhas = 0;    // rows handed on
    int FLinha = 1;
    int FInicioRegistro = 1;
    size_t FPosicao = 0;
};

// The rows of a file into its staged table.
class TDestinoEncenacao : public IDestino {
public:
    TDestinoEncenacao(TStagingFile& arquivo, std::string tabela) : FArquivo(arquivo), FTabela(std::move(tabela)) {}

    // Fills FTipos, by which Linha picks the setter, so it has to come before the first row and
    // only once.
    void Colunas(const std::vector<TColuna>& colunas) override {
        std::vector<TStagingColumn> encenadas;
        for (const TColuna& coluna : colunas) {
            // Only Texto passes its Width on; for the other types, Memo included, a width from
            // schema.ini is replaced by 0.
            encenadas.push_back(TStagingColumn{coluna.Nome, tipoEncenado(coluna.Tipo),
                                               coluna.Tipo == TTipoColuna::Texto ? coluna.Largura : 0});
            FTipos.push_back(coluna.Tipo);
        }
        FArquivo.AddTable(FTabela, std::move(encenadas));
    }

    // One setter call per column, in column order, between BeginRow and EndRow. The setters take
    // no index, so a NULL needs its own call to keep the later values in their places.
    void Linha(const TValor* valores, size_t quantidade) override {
        FArquivo.BeginRow();
        for (size_t i = 0; i < quantidade; ++i) {
            const TValor& valor = valores[i];
            if (valor.Nulo) {
                FArquivo.SetNull();
                continue;
            }
            switch (FTipos[i]) {
                case TTipoColuna::Texto:
                case TTipoColuna::Memo: FArquivo.SetText(valor.Texto); break;
                case TTipoColuna::Inteiro: FArquivo.SetInteger(valor.Inteiro); break;
                case TTipoColuna::Real: FArquivo.SetFloat(valor.Real); break;
                // LeMoeda has already scaled the amount by 10000, so it is passed as scaled and
                // never goes through a double, which could lose decimals.
                case TTipoColuna::Moeda: FArquivo.SetCurrency(Currency::FromScaled(valor.Inteiro)); break;
                case TTipoColuna::Data: FArquivo.SetDateTime(TDateTime(valor.Real)); break;
                case TTipoColuna::Logico: FArquivo.SetBoolean(valor.Inteiro != 0); break;
            }
        }
        FArquivo.EndRow();
    }

private:
    static TStagingType tipoEncenado(TTipoColuna tipo) {
        switch (tipo) {
            case TTipoColuna::Texto: return TStagingType::Text;
            case TTipoColuna::Memo: return TStagingType::Memo;
            // LeInteiro reads 64 bits, whatever the width of the type named in schema.ini (Byte,
            // Short or Long).
            case TTipoColuna::Inteiro: return TStagingType::Largeint;
            case TTipoColuna::Real: return TStagingType::Float;
            case TTipoColuna::Moeda: return TStagingType::Currency;
            case TTipoColuna::Data: return TStagingType::DateTime;
            case TTipoColuna::Logico: return TStagingType::Boolean;
        }
        return TStagingType::Text;
    }

    TStagingFile& FArquivo;
    std::string FTabela;
    std::vector<TTipoColuna> FTipos;
};

}  // namespace

// ---------------------------------------------------------------------------

void Encena(TStagingDatabase& db, const TLayout& layout, const std::string& tabela) {
    // Until Commit, any failure takes the file's table back out.
    TStagingFile arquivo(db, layout.Arquivo);
    TDestinoEncenacao destino(arquivo, tabela);
    // Rows go into arquivo as they are read. An exception leaves here before Commit, and the
    // destructor of arquivo then undoes them.
    Le(layout, destino);
    arquivo.Commit();
}

// saida is overwritten, and its memory reused when it is large enough. For Utf8 the bytes are
// copied as they are, with no check of their validity.
void ParaUtf8(TCodigoPagina pagina, std::string_view bytes, std::string& saida) {
    saida.clear();
    if (pagina == TCodigoPagina::Utf8) {
        saida.assign(bytes);
        return;
    }
    // Most fields are plain ASCII: eight bytes at a time until the first
    // byte that is not.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t oito;
        std::memcpy(&oito, bytes.data() + i, 8);
        // The mask holds the top bit of each of the eight bytes, so one test finds any byte that
        // is not ASCII. It is the same in either byte order, and memcpy avoids an unaligned read.
        if (oito & 0x8080808080808080ull) {
            break;
        }
    }
    const TTabelaUtf8& tabela = tabelaDe(pagina);
    // At most three bytes in UTF-8 for each byte from here on, and room
    // for the fourth byte every copy writes.
    saida.resize(i + (bytes.size() - i) * 3 + 1);
    // For three bytes of Windows-1252, two accented letters and an "o", i is 0 and saida gets 10
    // bytes. The letters advance escrita by 2 each and the "o" by 1, so the final resize leaves 5.
    char* escrita = saida.data();
    std::memcpy(escrita, bytes.data(), i);
    escrita += i;
    for (; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            *escrita++ = char(c);
            continue;
        }
        // Copies all four bytes, though the entry may be shorter; the next character overwrites
        // the surplus, and the last surplus falls within the spare byte or is cut off by the
        // resize.
        std::memcpy(escrita, tabela.Bytes[c], 4);
        escrita += tabela.Tamanho[c];
    }
    saida.resize(size_t(escrita - saida.data()));
}

// Tells whether from_chars can take the text as it stands: an optional minus and then digits only.
// A plus sign, blanks or marks send the text through normalizaNumero; a lone "-" is refused.
static bool soDigitos(std::string_view texto) {
    size_t i = !texto.empty() && texto[0] == '-' ? 1 : 0;
    if (i == texto.size()) {
        return false;
    }
    for (; i < texto.size(); ++i) {
        if (texto[i] < '0' || texto[i] > '9') {
            return false;
        }
    }
    return true;
}

// Plain digits, the usual case, skip the normalizing. A number too large for 64 bits gives false
// on either path.
bool LeInteiro(std::string_view texto, char simboloDecimal, int64_t& valor) {
    if (soDigitos(texto)) {
        auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        return erro == std::errc() && fim == texto.data() + texto.size();
    }
    if (!normalizaNumero(texto, simboloDecimal, gNumero)) {
        return false;
    }
    std::string_view numero = gNumero;
    size_t ponto = numero.find('.');
    if (ponto != std::string_view::npos) {
        // A fraction is accepted only when it is all zeros: "12,00" gives 12, "12,50" fails.
        // "1.000" gives 1 with no decimal symbol set, as its single point is the decimal, and 1000
        // when the symbol is the comma.
        if (numero.find_first_not_of('0', ponto + 1) != std::string_view::npos) {
            return false;
        }
        numero = numero.substr(0, ponto);
    }
    auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    return erro == std::errc() && fim == numero.data() + numero.size();
}

// normalizaNumero lets no exponent through, and words such as "nan" or "inf", which from_chars
// would accept, have failed there as well.
bool LeReal(std::string_view texto, char simboloDecimal, double& valor) {
    if (!normalizaNumero(texto, simboloDecimal, gNumero)) {
        return false;
    }
    auto [fim, erro] = std::from_chars(gNumero.data(), gNumero.data() + gNumero.size(), valor);
    return erro == std::errc() && fim == gNumero.data() + gNumero.size() && std::isfinite(valor);
}

// Gives the amount times 10000, worked out in whole numbers so that no binary rounding enters.
// "1.234,56789" is normalized to 1234.56789; the first eight digits give 12345678, and the 9
// rounds it to 12345679, that is 1234.5679.
bool LeMoeda(std::string_view texto, char simboloDecimal, int64_t& escalado) {
    if (!normalizaNumero(texto, simboloDecimal, gNumero)) {
        return false;
    }
    std::string_view numero = gNumero;
    bool negativo = !numero.empty() && numero.front() == '-';
    if (negativo) {
        numero.remove_prefix(1);
    }
    // Four decimals, the fifth rounding half away from zero.
    constexpr int64_t kLimite = INT64_MAX / 10 - 9;
    int64_t valor = 0;
    // -1 until the point has been met, then the number of decimals so far.
    int decimais = -1;
    bool arredondaParaCima = false;
    for (char c : numero) {
        if (c == '.') {
            decimais = 0;
            continue;
        }
        // Only the fifth decimal decides the rounding; later ones are counted and dropped.
        if (decimais >= 4) {
            if (decimais == 4) {
                arredondaParaCima = c >= '5';
            }
            ++decimais;
            continue;
        }
        // Checked before multiplying, as signed overflow is undefined. The limit lies a little
        // under INT64_MAX / 10, so the next digit and the later rounding step both still fit.
        if (valor > kLimite) {
            return false;
        }
        valor = valor * 10 + (c - '0');
        if (decimais >= 0) {
            ++decimais;
        }
    }
    // Fills up to four decimals: "12,5" leaves 125 with one decimal, and three more turns make it
    // 125000. With no point, as in "7", all four turns run and give 70000.
    for (int d = std::max(decimais, 0); d < 4; ++d) {
        if (valor > kLimite) {
            return false;
        }
        valor *= 10;
    }
    // Done on the value without its sign, so -0.00005 becomes -0.0001 and rounds away from zero
    // like its positive twin.
    if (arredondaParaCima) {
        ++valor;
    }
    escalado = negativo ? -valor : valor;
    return true;
}

// Trimmed here once, so both parsers may treat any leftover character as a misfit. dia is left
// alone when the result is false.
bool LeData(std::string_view texto, std::string_view formato, double& dia) {
    texto = apara(texto);
    if (texto.empty()) {
        return false;
    }
    return formato.empty() ? leDataPadrao(texto, dia) : leDataComFormato(texto, formato, dia);
}

// -1 is the True of Access and Visual Basic. Other numbers are not taken as true: they give false
// as the result and so NULL in the row.
bool LeLogico(std::string_view texto, bool& valor) {
    texto = apara(texto);
    if (texto == "1" || texto == "-1" || SysUtils::SameText(texto, "True") || SysUtils::SameText(texto, "Yes")) {
        valor = true;
        return true;
    }
    if (texto == "0" || SysUtils::SameText(texto, "False") || SysUtils::SameText(texto, "No")) {
        valor = false;
        return true;
    }
    return false;
}

// For a single file; the section is looked up by the file's name as the caller wrote it. A bare
// name has no parent path, so schema.ini is then sought in the current folder.
TLayout LeLayout(const std::string& arquivo) {
    fs::path caminho(arquivo);
    fs::path pasta = caminho.has_parent_path() ? caminho.parent_path() : fs::path(".");
    TIniFile ini(caminhoDoSchema(pasta));
    return layoutDaSecao(ini, caminho.filename().string(), arquivo);
}

// Lists the folder and loads schema.ini once, so Layout can serve many names without going back to
// the disk. Files that appear later are not seen.
TPasta::TPasta(std::string pasta) : FPasta(std::move(pasta)) {
    std::error_code erro;
    if (!fs::is_directory(FPasta, erro)) {
        throw EArquivoCSV("A pasta \"" + FPasta + "\" não existe", FPasta);
    }
    // The error_code forms keep the library from throwing its own exception; an error ends the
    // loop and is reported below as EArquivoCSV, so a partial list is never used.
    for (fs::directory_iterator it(FPasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        if (it->is_regular_file(erro)) {
            std::string nome = it->path().filename().string();
            // Keyed by the folded name, with the name on disk as the value. Of two files that
            // differ only in case, emplace keeps the first one listed.
            FArquivos.emplace(Utf8::LowerCase(nome), nome);
        }
    }
    if (erro) {
        throw EArquivoCSV("A pasta \"" + FPasta + "\" não pôde ser lida (" + erro.message() + ")", FPasta);
    }
    FSchema = std::make_unique<TIniFile>(caminhoDoSchema(FPasta));
}

// Defined here, where TIniFile is a complete type, as the unique_ptr that holds it needs in order
// to delete it.
TPasta::~TPasta() = default;

// nome may be in any case; the section and the path use the name as it is on disk. nullopt means
// that neither the folder nor schema.ini knows the name.
std::optional<TLayout> TPasta::Layout(std::string_view nome) const {
    auto achado = FArquivos.find(Utf8::LowerCase(nome));
    if (achado == FArquivos.end()) {
        std::string secao(nome);
        // A section without its file is an error rather than "not found", as schema.ini promises a
        // table that the folder does not hold.
        if (FSchema->SectionExists(secao)) {
            throw EArquivoCSV("Arquivo \"" + FSchema->FileName() + "\": a seção [" + secao +
                                  "] nomeia um arquivo que não está na pasta",
                              FSchema->FileName());
        }
        return std::nullopt;
    }
    return layoutDaSecao(*FSchema, achado->second, (fs::path(FPasta) / achado->second).string());
}

// Returns the number of rows handed on. The file is read twice unless schema.ini gives all there
// is to know, which is when it has ColN entries and no header. The destination sees only the
// second reading.
size_t Le(const TLayout& layout, IDestino& destino) {
    std::vector<TColuna> colunas = layout.Colunas;
    if (colunas.empty() || layout.Cabecalho) {
        // The header (and, without ColN, the first records) give what ColN
        // does not.
        TLeitura exame(layout, nullptr);
        // With ColN present only the header is read; without them the data records are examined as
        // well, to guess the types.
        std::vector<TColuna> examinadas = exame.Examina(!colunas.empty());
        if (colunas.empty()) {
            colunas = std::move(examinadas);
        } else {
            // ColN entries go by position and keep their names over the headings. With Col1 and
            // Col2 and a header of four names, i runs over 2 and 3 and adds the last two, without
            // a guessed type.
            for (size_t i = colunas.size(); i < exame.NomesCabecalho().size(); ++i) {
                colunas.push_back(TColuna{exame.NomesCabecalho()[i]});
            }
        }
    }
    TLeitura leitura(layout, &destino);
    return leitura.Le(std::move(colunas));
}

}  // namespace LeitorCSV

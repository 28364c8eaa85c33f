/*
 * Finds the table a driver's query reads and tries out a source with it. TabelaDaConsulta scans
 * the SQL by position, with helpers that step over quotes, comments and parentheses, and takes the
 * name with nameAt. Verifica puts a given name through the same nameAt, then connects and opens a
 * select that yields no row. A source error on the way goes to Descreve, whose text becomes the
 * EOrigemRecusada.
 */
#include "converter/engine/UVerificacaoOrigem.h"

#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <cctype>

namespace UVerificacaoOrigem {

namespace {

// The cast to unsigned char is needed because isalnum is undefined for negative values. Bytes from
// 0x80 up count as name characters, so an accented name in UTF-8 is not cut in the middle.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The position after a quoted text, quoted name or comment starting at i;
// i itself when none starts there.
size_t skipQuoted(std::string_view sql, size_t i) {
    // The caller must pass i inside the text. Unclosed quotes and comments run to the end of the
    // text. A doubled quote needs no case of its own: in 'a''b' the first call returns 3 and the
    // next one, from there, returns 6.
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
        char close = c == '[' ? ']' : c;
        size_t end = sql.find(close, i + 1);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        size_t end = sql.find('\n', i);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        size_t end = sql.find("*/", i + 2);
        return end == std::string_view::npos ? sql.size() : end + 2;
    }
    return i;
}

size_t skipBlanks(std::string_view sql, size_t i) {
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
            continue;
        }
        // Only a possible comment goes to skipQuoted. A quoted name must stop the scan, since
        // after FROM it is the very thing looked for. A lone minus or slash comes back unmoved and
        // stops it too.
        size_t after = sql[i] == '-' || sql[i] == '/' ? skipQuoted(sql, i) : i;
        if (after == i) break;
        i = after;
    }
    return i;
}

bool isWordAt(std::string_view sql, size_t i, std::string_view word) {
    // The length test comes first because substr raises when i is past the end. The neighbours are
    // checked so that DATE_FROM or FROMAGE is not taken for FROM.
    if (i + word.size() > sql.size() || !SysUtils::SameText(sql.substr(i, word.size()), word)) return false;
    bool before = i > 0 && isNameChar(sql[i - 1]);
    bool after = i + word.size() < sql.size() && isNameChar(sql[i + word.size()]);
    return !before && !after;
}

// The closing parenthesis of the one at open, outside quotes.
size_t closing(std::string_view sql, size_t open) {
    // The parenthesis at open brings depth to 1, so the match is where it returns to 0: in
    // "(A(B)C)" that is position 6, not 4. Without a match the result is the text's size, and the
    // caller takes all that is left.
    int depth = 0;
    for (size_t i = open; i < sql.size();) {
        size_t after = skipQuoted(sql, i);
        if (after != i) {
            i = after;
            continue;
        }
        if (sql[i] == '(') ++depth;
        if (sql[i] == ')' && --depth == 0) return i;
        ++i;
    }
    return sql.size();
}

// A table's name at i: parts joined by dots, each plain or quoted.
std::string nameAt(std::string_view sql, size_t i) {
    // Each turn takes one part and goes on only past a dot, so dbo."My Table" is one name. An
    // empty part ("a..b"), a dot at the end or a leading digit gives "", which callers read as no
    // name.
    size_t start = i;
    while (i < sql.size()) {
        size_t after = sql[i] == '"' || sql[i] == '`' || sql[i] == '[' ? skipQuoted(sql, i) : i;
        if (after == i) {
            while (after < sql.size() && isNameChar(sql[after])) ++after;
        }
        if (after == i) return "";
        i = after;
        if (i >= sql.size() || sql[i] != '.') break;
        ++i;
    }
    std::string name(sql.substr(start, i - start));
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name.back() == '.') return "";
    return name;
}

std::string comUsuario(const TSourceConnection& conexao) {
    const std::string& usuario = conexao.Settings().User;
    return usuario.empty() ? "O usuário ou a senha foram recusados" : "O usuário \"" + usuario +
                                                                         "\" ou a senha foram recusados";
}

}  // namespace

std::string TabelaDaConsulta(std::string_view sql) {
    size_t first = skipBlanks(sql, 0);
    if (isWordAt(sql, first, "WITH")) return "";
    // Only a FROM at depth 0 belongs to the outer query. In "SELECT (SELECT MAX(X) FROM B) FROM A"
    // the first FROM is met at depth 1 and passed over, so the answer is A.
    int depth = 0;
    for (size_t i = first; i < sql.size();) {
        size_t after = skipQuoted(sql, i);
        if (after != i) {
            i = after;
            continue;
        }
        char c = sql[i];
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
            continue;
        }
        if (depth != 0 || !isWordAt(sql, i, "FROM")) {
            ++i;
            continue;
        }
        size_t at = skipBlanks(sql, i + 4);
        if (at < sql.size() && sql[at] == '(') {
            // A derived table is searched by the same rules, without its parentheses, to whatever
            // depth it nests; one that starts with WITH gives "".
            size_t end = closing(sql, at);
            return TabelaDaConsulta(sql.substr(at + 1, end - at - 1));
        }
        return nameAt(sql, at);
    }
    return "";
}

void Verifica(TSourceConnection& conexao, std::string_view sistema, std::string_view tabela) {
    // The name comes from the driver's own query; anything else is no name.
    if (!tabela.empty() && nameAt(tabela, 0) != tabela) {
        throw Exception("Nome de tabela inválido para a verificação da origem: \"" + std::string(tabela) + "\"");
    }
    try {
        conexao.Connect();
        if (!tabela.empty()) {
            TMemDataSet nenhumaLinha;
            // The condition is false for each row, yet the source must still find the table to
            // open the query, which is how a missing one shows up.
            conexao.Open("SELECT * FROM " + std::string(tabela) + " WHERE 1 = 0", nenhumaLinha);
            nenhumaLinha.Close();
        }
    } catch (const ESourceDatabaseError& e) {
        throw EOrigemRecusada(Descreve(e, conexao, sistema, tabela));
    }
}

std::string Descreve(const ESourceDatabaseError& erro, const TSourceConnection& conexao, std::string_view sistema,
                     std::string_view tabela) {
    const std::string onde = conexao.Origem();
    const bool servidor = conexao.PorServidor();
    // Starts with a blank so that it can be joined straight after a word; with no system given the
    // sentence still reads whole.
    const std::string doSistema = sistema.empty() ? "" : " do sistema " + std::string(sistema);
    switch (erro.Fault) {
        case TSourceFault::Unreachable:
            return servidor ? "Não foi possível alcançar a origem: " + onde +
                                  ". Confira o endereço e a porta do servidor e se ele está em funcionamento."
                            : "Não foi possível abrir a origem: " + onde +
                                  ". Confira se ela existe e se o caminho está correto.";
        case TSourceFault::LoginRefused:
            return comUsuario(conexao) + ": " + onde + ". Confira o usuário e a senha.";
        case TSourceFault::NoDatabase:
            return servidor ? "O banco de dados não existe ou o usuário não tem acesso a ele: " + onde +
                                  ". Confira o nome do banco e o usuário."
                            : "A origem não é um banco de dados: " + onde + ". Escolha o banco de dados" + doSistema +
                                  ".";
        case TSourceFault::NoTable:
            return "A origem não é um banco de dados" + doSistema + ": " + onde + ". " +
                   (tabela.empty() ? std::string("Falta uma tabela que o sistema usa.")
                                   : "Falta a tabela \"" + std::string(tabela) + "\".");
        // Leaves the switch for the general text below, the one answer here that includes the
        // error's own message.
        case TSourceFault::None:
            break;
    }
    return "Não foi possível usar a origem: " + onde + ". " + erro.Message();
}

}  // namespace UVerificacaoOrigem

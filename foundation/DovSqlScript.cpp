/*
 * Splits an SQL script into statements and runs them one by one on a connection. SplitStatements
 * scans the text once, obeying SET TERM and leaving out COMMIT and the interactive tool's
 * settings; RunScript sends what remains to the server in order and stops at the first failure.
 * RunScriptFile feeds it a file's contents, and CreateDatabaseFromScript first creates the
 * database the script is to fill.
 */
#include "foundation/DovSqlScript.h"

#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <fstream>
#include <sstream>

namespace DovSqlScript {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of a statement outside comments, upper-cased (enough to know
// what kind of statement it is).
std::vector<std::string> leadingWords(std::string_view statement, size_t count) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < statement.size() && words.size() < count) {
        char c = statement[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == '-' && i + 1 < statement.size() && statement[i + 1] == '-') {
            size_t end = statement.find('\n', i);
            i = end == std::string_view::npos ? statement.size() : end + 1;
        } else if (c == '/' && i + 1 < statement.size() && statement[i + 1] == '*') {
            size_t end = statement.find("*/", i + 2);
            i = end == std::string_view::npos ? statement.size() : end + 2;
        } else {
            size_t end = i;
            while (end < statement.size() && !isBlank(statement[end])) {
                ++end;
            }
            words.push_back(SysUtils::UpperCase(statement.substr(i, end - i)));
            i = end;
        }
    }
    return words;
}

// Settings of the interactive tool that have no meaning for a statement run
// through the client library.
bool isToolSetting(const std::vector<std::string>& words) {
    if (words.size() < 2 || words[0] != "SET") {
        return false;
    }
    static const char* const tool[] = {"SQL",  "NAMES", "AUTODDL", "ECHO", "BAIL",  "LIST",   "WARNINGS",
                                       "STATS", "COUNT", "PLAN",   "HEADING", "BLOB", "TIME", "ROWCOUNT"};
    for (const char* word : tool) {
        if (words[1] == word) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitStatements(std::string_view script) {
    std::vector<std::string> statements;
    std::string terminator = ";";
    std::string current;
    // Ends the statement gathered in current: it is either kept, obeyed as a terminator change or
    // dropped. The words are taken first because current is emptied for the next statement on each
    // path.
    auto finish = [&]() {
        std::vector<std::string> words = leadingWords(current, 3);
        std::string text = SysUtils::Trim(current);
        current.clear();
        if (words.empty()) {
            return;  // blank or comments only
        }
        // After "SET TERM ^ ;" the terminator is "^", so the semicolons inside a procedure body no
        // longer split it; "SET TERM ; ^" brings the semicolon back.
        if (words.size() >= 3 && words[0] == "SET" && words[1] == "TERM") {
            terminator = words[2];
            return;
        }
        if (words.size() == 2 && words[0] == "SET" && words[1] == "TERM") {
            return;  // "SET TERM" with nothing after it: keep the terminator
        }
        // COMMIT is dropped whatever words follow it, since RunScript works outside a transaction
        // and has nothing pending to commit.
        if (words[0] == "COMMIT" || isToolSetting(words)) {
            return;
        }
        statements.push_back(std::move(text));
    };
    size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        // Quoted text is copied whole, so a terminator or comment mark inside it has no effect. A
        // doubled quote, as in 'it''s', does not close it, and an unclosed one runs to the end of
        // the script.
        if (c == '\'' || c == '"') {
            size_t end = i + 1;
            while (end < script.size()) {
                if (script[end] == c) {
                    if (end + 1 < script.size() && script[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = std::min(end + 1, script.size());
            current.append(script.substr(i, end - i));
            // Comments are copied into the statement but never searched for terminators or quotes,
            // so an apostrophe in a comment opens no text.
            i = end;
        } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            size_t end = script.find('\n', i);
            end = end == std::string_view::npos ? script.size() : end;
            current.append(script.substr(i, end - i));
            i = end;
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t end = script.find("*/", i + 2);
            end = end == std::string_view::npos ? script.size() : end + 2;
            current.append(script.substr(i, end - i));
            i = end;
        } else if (script.compare(i, terminator.size(), terminator) == 0) {
            finish();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may lack its terminator; when only blanks or comments remain, this adds
    // nothing.
    finish();
    return statements;
}

// Returns how many statements ran. Those that ran before a failure are not undone here, so running
// the script again meets their effects.
int RunScript(TSQLConnection& connection, std::string_view script) {
    if (connection.InTransaction()) {
        throw EDatabaseError("O script deve rodar fora de uma transação: cada comando é confirmado sozinho");
    }
    std::vector<std::string> statements = SplitStatements(script);
    for (size_t i = 0; i < statements.size(); ++i) {
        try {
            connection.ExecuteDirect(statements[i]);
        } catch (const EFirebirdError& e) {
            // The number counts from 1 over the statements kept by SplitStatements, so SET TERM
            // and COMMIT lines are not included. The error codes are passed along so that callers
            // can still tell failures apart.
            throw EFirebirdError("Comando " + std::to_string(i + 1) + " do script falhou: " + e.Message() + "\n" +
                                     statements[i],
                                 e.GdsCodes(), e.SqlCode(), e.SqlState());
        }
    }
    return int(statements.size());
}

int RunScriptFile(TSQLConnection& connection, const std::string& path) {
    // Binary mode keeps the bytes as stored; the splitter treats carriage returns as blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw EInOutError("Não foi possível abrir o script " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return RunScript(connection, text.str());
}

void CreateDatabaseFromScript(TSQLConnection& connection, const std::string& databasePath,
                              const std::string& scriptPath) {
    // The connection is closed before its database path is changed, and the script then runs on
    // this same connection. If the script fails, the exception goes up and the new database is not
    // removed here.
    connection.Close();
    connection.Params().SetValue("DataBase", databasePath);
    connection.CreateDatabase("WIN1252");
    RunScriptFile(connection, scriptPath);
}

}  // namespace DovSqlScript

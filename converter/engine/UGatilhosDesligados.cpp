/*
 * Switches triggers of the target database off and on again, with a text note on disk as the
 * memory between the two. Desliga works out which triggers to switch, writes their names to the
 * note and only then alters them; Religa reads the note, switches on what is still off and removes
 * it. ConfereDireito stands apart and is of use only when called before Desliga. Names from
 * callers and from the note alike pass through identificador before they reach DDL text. The
 * connection's DataBase parameter picks the note, so both halves must run with the same value.
 */
#include "converter/engine/UGatilhosDesligados.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovStrUtils.h"
#include "platform/SafeFile.h"
#include "platform/SqlExpr.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace UGatilhosDesligados {

namespace {

// The server's code for a right the login lacks (isc_no_priv).
constexpr int64_t kSemPrivilegio = 335544352;

// A trigger's name goes into DDL: only a plain identifier, in capitals as
// the catalogue keeps it.
std::string identificador(std::string_view nome) {
    // The emptiness test comes first because nome[0] is read in the same expression. The loop then
    // narrows simples further: a quote, blank or semicolon fails, while "trg_x$1" comes out as
    // "TRG_X$1".
    bool simples = !nome.empty() && nome.size() <= 63 && std::isalpha(static_cast<unsigned char>(nome[0]));
    std::string maiusculo;
    for (char c : nome) {
        simples = simples && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
        maiusculo += char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!simples) {
        throw DovInvalidArgument("Nome de gatilho inválido: \"" + std::string(nome) + "\"");
    }
    return maiusculo;
}

struct TEstado {
    bool Existe = false;
    bool Ativo = false;
    std::string Tabela;
};

TEstado estado(TSQLConnection& conexao, const std::string& nome) {
    TSQLQuery q(&conexao);
    // A NULL flag counts as 0, which means active. The catalogue pads its names with blanks, so
    // TRIM is needed before table names are compared or shown.
    q.SQL().Add("SELECT COALESCE(RDB$TRIGGER_INACTIVE, 0), TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
                "WHERE RDB$TRIGGER_NAME = :Nome");
    q.ParamByName("Nome").SetAsString(nome);
    q.Open();
    TEstado resultado;
    if (!q.IsEmpty()) {
        resultado.Existe = true;
        resultado.Ativo = q.Fields(0).AsInteger() == 0;
        resultado.Tabela = q.Fields(1).AsString();
    }
    return resultado;
}

// The first line of a note. leNota compares it exactly, so a change of its form makes Religa
// ignore notes already on disk.
std::string cabecalhoNota(const TSQLConnection& conexao) {
    return "DataBase=" + conexao.Params().Value("DataBase");
}

// The names of the note, or nothing when there is none. A note of another
// database under the same file name is none of this one's.
std::optional<std::vector<std::string>> leNota(const TSQLConnection& conexao) {
    std::string bytes;
    if (!SafeFile::ReadOwn(ArquivoNota(conexao), bytes)) {
        return std::nullopt;
    }
    std::vector<std::string> linhas = Split(bytes, U'\n');
    if (linhas.empty() || linhas.front() != cabecalhoNota(conexao)) {
        return std::nullopt;
    }
    std::vector<std::string> nomes;
    for (size_t i = 1; i < linhas.size(); ++i) {
        // gravaNota ends each name with a line break, so the split can leave an empty last piece.
        if (!linhas[i].empty()) {
            // The text read here ends up in ALTER TRIGGER, so it is checked again; a bad line
            // raises DovInvalidArgument instead of being passed over.
            nomes.push_back(identificador(linhas[i]));
        }
    }
    return nomes;
}

// Writes the whole note anew, so the caller passes the full list still to be remembered. Mode 0600
// leaves the file to its owner alone.
void gravaNota(const TSQLConnection& conexao, const std::vector<std::string>& nomes) {
    std::string bytes = cabecalhoNota(conexao) + "\n";
    for (const std::string& nome : nomes) {
        bytes += nome + "\n";
    }
    SafeFile::Replace(ArquivoNota(conexao), bytes, 0600);
}

// The error_code overload keeps a failed removal from raising. A note left behind is harmless: the
// next Religa finds its triggers active and passes over them.
void removeNota(const TSQLConnection& conexao) {
    std::error_code ignorado;
    std::filesystem::remove(ArquivoNota(conexao), ignorado);
}

// Whether the login may switch the trigger, as the database judges it: the
// switch is tried and rolled back.
bool podeAlterar(TSQLConnection& conexao, const std::string& nome) {
    static constexpr std::string_view savepoint = "GATILHO_DIREITO";
    // Inside a caller's transaction only a savepoint is undone, so the caller's pending work
    // survives; otherwise a transaction is opened here and rolled back whole.
    const bool propria = !conexao.InTransaction();
    if (propria) {
        conexao.StartTransaction();
    } else {
        conexao.StartSavepoint(savepoint);
    }
    auto desfaz = [&] {
        if (propria) {
            conexao.Rollback();
        } else {
            conexao.RollbackToSavepoint(savepoint);
            conexao.ReleaseSavepoint(savepoint);
        }
    };
    try {
        conexao.ExecuteDirect("ALTER TRIGGER " + nome + " INACTIVE");
    } catch (const EFirebirdError& e) {
        desfaz();
        // Only the missing right is an answer; any other database error says nothing about it and
        // goes on to the caller.
        if (e.HasGdsCode(kSemPrivilegio)) {
            return false;
        }
        throw;
    } catch (...) {
        desfaz();
        throw;
    }
    desfaz();
    return true;
}

}  // namespace

void Altera(TSQLConnection& conexao, std::string_view nome, bool ativo) {
    // PSQL takes no DDL directly, hence the nested EXECUTE STATEMENT. The name sits inside a
    // quoted text, which holds because identificador lets no quote through.
    conexao.ExecuteDirect("EXECUTE BLOCK AS BEGIN IN AUTONOMOUS TRANSACTION DO EXECUTE STATEMENT 'ALTER TRIGGER " +
                          identificador(nome) + (ativo ? " ACTIVE" : " INACTIVE") + "'; END");
}

void ConfereDireito(TSQLConnection& conexao, std::span<const std::string_view> nomes) {
    // The right is the table's: one trigger of each table tells it.
    std::vector<std::string> conferidas;
    // conferidas holds the tables already tried, tabelas those refused: three triggers of one
    // table cost one trial and name the table at most once.
    std::vector<std::string> tabelas;
    for (std::string_view nome : nomes) {
        const std::string gatilho = identificador(nome);
        TEstado atual = estado(conexao, gatilho);
        if (!atual.Existe || std::find(conferidas.begin(), conferidas.end(), atual.Tabela) != conferidas.end()) {
            continue;
        }
        conferidas.push_back(atual.Tabela);
        if (!podeAlterar(conexao, gatilho)) {
            tabelas.push_back(atual.Tabela);
        }
    }
    if (tabelas.empty()) {
        return;
    }
    TSQLQuery q(&conexao);
    q.SQL().Add("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE");
    q.Open();
    const std::string usuario = q.Fields(0).AsString();
    throw DovException("O usuário " + usuario + " do banco de destino não tem o direito de alterar " +
                       (tabelas.size() == 1 ? "a tabela " : "as tabelas ") + JoinStrings(tabelas, ", ") +
                       ", necessário para desligar os gatilhos dela durante a importação e religá-los ao final. "
                       "Conceda-lhe o direito ALTER ANY TABLE (GRANT ALTER ANY TABLE TO " +
                       usuario + ") ou importe com o dono da tabela ou com o SYSDBA. Nada foi alterado.");
}

std::vector<std::string> Desliga(TSQLConnection& conexao, std::span<const std::string_view> nomes) {
    std::vector<std::string> desligar;
    for (std::string_view nome : nomes) {
        std::string gatilho = identificador(nome);
        TEstado atual = estado(conexao, gatilho);
        // The comparison is made on the capitalised name, so a trigger given twice in different
        // case is switched only once.
        if (atual.Existe && atual.Ativo && std::find(desligar.begin(), desligar.end(), gatilho) == desligar.end()) {
            desligar.push_back(gatilho);
        }
    }
    if (desligar.empty()) {
        return {};
    }
    // A note a run before left is kept: what it names is still to go back on.
    std::vector<std::string> nota = leNota(conexao).value_or(std::vector<std::string>{});
    // With TRG_A left in the note and TRG_B to switch off, the note becomes TRG_A, TRG_B, while
    // the answer names TRG_B alone.
    for (const std::string& gatilho : desligar) {
        if (std::find(nota.begin(), nota.end(), gatilho) == nota.end()) {
            nota.push_back(gatilho);
        }
    }
    // This must stay ahead of the loop: if the write raises, no trigger has been touched yet.
    gravaNota(conexao, nota);
    try {
        for (const std::string& gatilho : desligar) {
            Altera(conexao, gatilho, false);
        }
    } catch (...) {
        try {
            // Triggers the loop had not reached still read as active, so Religa passes over them.
            // Names kept from an earlier run are switched on here too.
            Religa(conexao);
        } catch (const std::exception&) {
            // The note keeps what is still off for the next start; the
            // failure to report is the first one.
        }
        throw;
    }
    return desligar;
}

std::vector<std::string> Religa(TSQLConnection& conexao) {
    std::optional<std::vector<std::string>> nota = leNota(conexao);
    if (!nota) {
        return {};
    }
    std::vector<std::string> religados;
    for (size_t i = 0; i < nota->size(); ++i) {
        const std::string& gatilho = (*nota)[i];
        try {
            TEstado atual = estado(conexao, gatilho);
            if (!atual.Existe || atual.Ativo) {
                continue;
            }
            Altera(conexao, gatilho, true);
        } catch (...) {
            try {
                // Altera commits each switch by itself, so the names before i are done with. With
                // three names and a failure on the second, the note keeps the second and third.
                gravaNota(conexao, std::vector<std::string>(nota->begin() + std::ptrdiff_t(i), nota->end()));
            } catch (const std::exception&) {
                // The whole note stays: switching on what is already on
                // again does no harm.
            }
            throw;
        }
        religados.push_back(gatilho);
    }
    removeNota(conexao);
    return religados;
}

std::vector<std::string> Anotados(const TSQLConnection& conexao) {
    return leNota(conexao).value_or(std::vector<std::string>{});
}

std::string ArquivoNota(const TSQLConnection& conexao) {
    // FNV-1a: a short, stable name for the database's own note.
    uint64_t hash = 14695981039346656037ull;
    // Bytes are taken as unsigned so that those above 127 do not sign-extend into the hash; the
    // product wraps modulo 2^64, as FNV-1a expects.
    for (unsigned char c : conexao.Params().Value("DataBase")) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char nome[40];
    // The prefix takes 17 characters, the hash 16 and the extension 4; with the closing zero that
    // is 38 of the 40 in the buffer.
    std::snprintf(nome, sizeof nome, "veredor_gatilhos_%016llx.txt", static_cast<unsigned long long>(hash));
    return nome;
}

}  // namespace UGatilhosDesligados

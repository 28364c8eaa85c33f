#pragma once
// Copies of lookup tables from a source into the target, run by the
// drivers' pre-steps: a mapping of source expressions to target columns,
// and the copy of a mapped table or of any source query, one UPDATE OR
// INSERT per row with the row's values bound.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSourceConnection;
class TSQLConnection;
class Variant;

class TMapeamento {
public:
    TMapeamento(std::string_view tabelaOrigem, std::string_view tabelaDestino);

    std::string TabelaOrigem;
    std::string TabelaDestino;
    // When not empty, the source query in place of the generated one.
    std::string SQL;
    // Pairs of a source expression and a target column, in insertion order.
    std::vector<std::pair<std::string, std::string>> Campos;

    // Sets the target column of a source expression (compared without
    // regard to case); an empty target removes the pair.
    void Mapeia(std::string_view campoOrigem, std::string_view campoDestino);
    // "origem AS destino, ..." in list order.
    std::string ListaCampos() const;
};

// The source query (the mapping's SQL, else "SELECT " + ListaCampos + " FROM "
// + the source table) copied into the mapping's target table; answers the
// refused rows' texts (see CopiaLinhas).
std::vector<std::string> CopiaPorMapeamento(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                            const TMapeamento& mapeamento);
// The rows of a source query whose column names (or aliases) are target
// columns, copied into the table; answers the refused rows' texts.
std::vector<std::string> CopiaPorSQL(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                     std::string_view sql, std::string_view tabelaDestino);

namespace UMapeamento {

// The copy loop of every copy helper: reports the table through LogInfo,
// opens the source query, checks its column names against the target
// table, then writes each row. Runs on the target connection as it is (no
// transaction of its own).
//
// A row holding a value its integer target column cannot take (a code
// that is no whole number, or one beyond the column's range) is refused
// alone: it is not written, its text names the table, the row, the column
// and the value ("TEstGrupo: linha 2 recusada: coluna IDGRUPO, valor
// "A1" não é um número inteiro"), and so is a row holding a text longer
// than its text column ("TEstGrupo: linha 3 recusada: coluna DESCRICAO
// com 75 caracteres, mais que os 60 que ela guarda"; blanks at the end do
// not count). The text goes to the import log
// (UDataModule::ArquivoLogImportacao) and to LogInfo, and the copy goes
// on; the texts are answered in row order. So is a row a foreign key of
// the table refuses (a sub-group whose group the target lacks), named by
// its key and the values the reference found nowhere ("TESTSUBGRUPO:
// linha 2 recusada: IDSUBGRUPO 91: IDGRUPO 9 não existe em TESTGRUPO").
// Any other failure of a row stops the copy with the database's error, the
// rows before it stay written.
std::vector<std::string> CopiaLinhas(TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino,
                                     std::string_view sql, std::string_view tabelaDestino);

// Whether the last copy into the table refused the row of that key (a
// single-column key, compared as trimmed text; the table's name in any
// case): a record that names such a row goes in without it, the refusal
// having said why.
bool ChaveRecusada(std::string_view tabela, const Variant& chave);
// Forgets every copy's refused keys (an import whose pre-steps copy afresh).
void EsqueceChavesRecusadas();

}  // namespace UMapeamento

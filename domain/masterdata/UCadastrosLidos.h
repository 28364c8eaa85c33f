#pragma once
// Rows of master data read once for a whole import of sales. While a
// TCadastrosLidos lives for a connection (made beside the import's
// DovKeys::TImportacao, around the import alone), the fiscal operations and payment terms
// the records load on that connection keep the row they read, and the next
// record that loads the same id on it takes that row instead of reading it
// again: one reading per import instead of one per sale.
//
// What is kept is what a reading would give: inside an import the model is
// the target's only writer (the import's keys already count on that), and
// every save of an operation or of terms through its record drops the kept
// rows of its table before it writes, so a record loaded afterwards reads
// the row again. Outside a scope, or on another connection, every load reads.

#include <cstdint>
#include <string_view>

class TMemDataSet;
class TSQLConnection;

class TCadastrosLidos {
public:
    // One per connection at a time; a second raises DovException.
    explicit TCadastrosLidos(TSQLConnection& conexao);
    ~TCadastrosLidos();
    TCadastrosLidos(const TCadastrosLidos&) = delete;
    TCadastrosLidos& operator=(const TCadastrosLidos&) = delete;

    // The row of the table's id kept on the connection, positioned on its
    // record; nullptr without a scope for the connection or when none is
    // kept yet.
    static TMemDataSet* Linha(TSQLConnection* conexao, std::string_view tabela, int64_t id);
    // Keeps the row just read (it is taken over: lida is left empty); nothing
    // without a scope for the connection.
    static void Guarda(TSQLConnection* conexao, std::string_view tabela, int64_t id, TMemDataSet& lida);
    // Drops the rows kept of the table on the connection (a record of it is
    // about to be written).
    static void Esquece(TSQLConnection* conexao, std::string_view tabela);

private:
    TSQLConnection& FConexao;
};

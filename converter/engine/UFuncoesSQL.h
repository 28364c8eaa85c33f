#pragma once
// Small SQL-text helpers of the copy routines and the drivers: the upsert
// of a source row into a target table, conditions joined with AND, and
// quotes doubled for texts written into SQL.

#include "platform/Variant.h"

#include <string>
#include <string_view>
#include <vector>

class TMemDataSet;
class TSQLConnection;

// The columns of one target table as the server stores their names. Made
// from the server's catalogue; an unknown table raises DovInvalidArgument.
class TColunasTabela {
public:
    TColunasTabela(TSQLConnection& conexao, std::string_view tabela);

    const std::string& Tabela() const { return FTabela; }
    const std::vector<std::string>& Colunas() const { return FColunas; }
    // The stored name of a column given in any case; a name that is no
    // column of the table raises DovInvalidArgument.
    const std::string& Coluna(std::string_view nome) const;

private:
    std::string FTabela;
    std::vector<std::string> FColunas;
};

// The Firebird upsert of a data set's row into the table: "UPDATE OR INSERT
// INTO T (A,B) VALUES (?,?)" with the data set's field names in field
// order and one bound parameter per field; without MATCHING, so the
// table's primary key decides between update and insert. Every field name
// is checked against the table's columns before any text is built.
std::string MontaUpdateOrInsert(const TColunasTabela& destino, const TMemDataSet& query);
// The values of the data set's current row, in field order (Null for NULL).
std::vector<Variant> ValoresLinha(TMemDataSet& query);

// Condicao + " AND " + extra; extra alone after a blank when the condition
// is empty; the condition alone when extra is empty.
std::string AdicionaCondicao(std::string_view condicao, std::string_view extra);
std::string AdicionaCondicaoFmt(std::string_view condicao, std::string_view formato, const std::vector<Variant>& args);

// Every "'" doubled, then every double quote written as two single quotes.
std::string DuplicaAspas(std::string_view texto);

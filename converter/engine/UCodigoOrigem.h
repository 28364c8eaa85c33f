#pragma once
// The source's code of a product, kept on the target's product row
// (Matricula) whatever id the product takes there: with new ids the target
// numbers products its own way, and the source's rows that point at a
// product (an order's item, a purchase) name it by the source's code. They
// find it through this unit, never by taking the code for the target's id.
//
// A code belongs to one product. Codes are compared as a number column of
// the source would tell them apart: a code that is a whole number is that
// number ("0012" and "12" are one code, kept as "12"), any other code is
// its text trimmed. A second product of a code the target already holds is
// refused naming both, never merged into the first nor written beside it
// for the pointing rows to pick one.
//
// The target keeps no index on the code: inside an import (while a
// TCodigosDaImportacao lives for its connection) the look-ups answer from
// a map of the codes the target holds, read with one query the first time
// the import needs it; outside one, each look-up asks the database.

#include "platform/Exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TSQLConnection;

namespace UProdutoVorn {
class TProduto;
}

namespace UCodigoOrigem {

// The code as the target keeps and compares it: trimmed, a whole number
// without its leading zeros or plus sign; "" for a blank code.
std::string Normaliza(std::string_view codigo);

// The code of a product row: kept as the product's source code (its text
// trimmed in CodigoOrigem, its compared form in Matricula) whatever the
// option "Gerar Novo Id Produto" says. With the option off the code is
// also the product's id, so only then is it read as a number: a code that
// is no whole number (a blank one too) refuses the row, EConvertError
// naming the code.
void DefineCodigoProduto(UProdutoVorn::TProduto& produto, std::string_view codigo);

// The product as its refusal names it: its source code as read, or its id
// when the reader named no code.
std::string ChaveProduto(const UProdutoVorn::TProduto& produto);

// Two products of one code: the code of the one being written, as read,
// and the product the target holds under it (its id, and the code it was
// read from when that is known, else the code as kept).
class ECodigoRepetido : public Exception {
public:
    ECodigoRepetido(std::string_view codigo, int32_t idExistente, std::string_view codigoExistente);
    // Two products the target holds under one code (kept so by an import
    // that did not check them).
    ECodigoRepetido(std::string_view codigo, int32_t idProduto, int32_t outroIdProduto);
};

// The id of the product the target holds under the code (that of its main
// packaging); none when no product holds it, or the code is blank.
// ECodigoRepetido when two products hold it.
std::optional<int32_t> IdProduto(TSQLConnection& conexao, std::string_view codigo);

// As IdProduto, for a row that points at the product: a code no product
// holds refuses the row (EReferenciaAusente "Produto de código 999 não
// encontrado no destino").
int32_t IdProdutoReferido(TSQLConnection& conexao, std::string_view codigo);

// Before a product of the source code (as read) is written:
// ECodigoRepetido when the target holds a product of the code already.
// lidoAntes, when known, is the code as read of the product written
// earlier in this import under the same kept code.
void ConfereCodigoLivre(TSQLConnection& conexao, std::string_view codigo, std::string_view lidoAntes = {});

// After a product row and the rest of its row were written on the
// connection: inside an import its code (Matricula), when it keeps one, is
// the product's in the map from now on. A row refused before this leaves
// its code free.
void AnotaGravado(TSQLConnection& conexao, const UProdutoVorn::TProduto& produto);

// The map of the codes the target holds, for the import on the connection
// from the making to the end of this object (made by the import runner
// around the rows). Read in the import's transaction, it holds the
// import's own products and those committed before it was read; a product
// another connection writes after that is found by the next import.
class TCodigosDaImportacao {
public:
    explicit TCodigosDaImportacao(TSQLConnection& conexao);
    ~TCodigosDaImportacao();
    TCodigosDaImportacao(const TCodigosDaImportacao&) = delete;
    TCodigosDaImportacao& operator=(const TCodigosDaImportacao&) = delete;

private:
    TSQLConnection& FConexao;
};

}  // namespace UCodigoOrigem

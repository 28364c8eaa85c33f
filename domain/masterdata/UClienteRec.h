#pragma once
// A client reference as receipts, credits and documents hand it around:
// id, name and document. BuscaPessoaPorDocumento finds the person row of a
// CPF/CNPJ; the client's duplicate-document check uses it.

#include <cstdint>
#include <string>
#include <string_view>

struct TClienteRec {
    int32_t Id = 0;
    std::string Nome;
    std::string CPFCNPJ;
};

// The three values, unchanged.
TClienteRec ClienteRec(int32_t id, std::string_view nome, std::string_view cpfCnpj);

// The TGerPessoa row whose CPFCNPJ equals the text (bound, compared as it
// is), on the calling thread's connection: Id and Nome from the row,
// CPFCNPJ := the text, true. None: false, the record untouched.
bool BuscaPessoaPorDocumento(std::string_view cpfCnpj, TClienteRec& cliente);

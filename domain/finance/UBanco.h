#pragma once
// A bank known by its three-digit number (the Brazilian bank code), with its
// name, the number's check digit and its CNPJ (table TCTABANCO).

#include "foundation/DovTableRecord.h"

#include <string>

class TBanco : public TTableRecord<TBanco> {
    DOV_ACTIVE_RECORD(TBanco, TTableRecord<TBanco>)
public:
    // The number as text: read padded with zeros to three digits, written
    // as its integer value.
    std::string IdBanco;
    std::string Nome;
    std::string Digito;
    std::string CNPJ;  // written as its digits

    static const TRecordSchema<TBanco>& Schema();

    // Nothing for 0 or for the number already held (compared as three-digit
    // texts); otherwise the bank's row, or ERecordNotFound "Banco não
    // localizado! (Id: <number>)". A loaded bank is being edited.
    void Load(int numero) override;
    // EValidationError "Número do banco não informado!" without a number,
    // whatever the state; then INSERT, UPDATE by the number, or nothing
    // (viewing or deleting).
    bool Save() override;

    // The number padded to three digits; empty when none is set.
    std::string GetNumero() const;
};

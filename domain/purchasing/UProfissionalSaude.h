#pragma once
// The health professional who signs prescriptions (TSngpcProfissional), with
// the acronym of the professional council (TSngpcConselho) they are
// registered in.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <string>

class TProfissionalSaude : public TTableRecord<TProfissionalSaude> {
    DOV_ACTIVE_RECORD(TProfissionalSaude, TTableRecord<TProfissionalSaude>)
public:
    int32_t IdProfissional = 0;
    std::string NumeroRegistro;  // registration number in the council
    std::string UFConselho;      // state of the council registration
    std::string Nome;
    // Laid out 999.999.999-99 once loaded; stored as digits only.
    std::string Cpf;

    // The columns of TSngpcProfissional.
    static const TRecordSchema<TProfissionalSaude>& Schema();

    int32_t GetIdConselho() const { return FIdConselho; }
    // Stores the council and looks its acronym up (none for 0 or an unknown
    // council).
    void SetIdConselho(int32_t id);
    // The council's acronym (not stored).
    const std::string& GetSiglaConselho() const { return FSiglaConselho; }

    // The fields, into dest (a TProfissionalSaude).
    void AssignTo(TActiveRecord& dest) const override;
    // Inserting draws a new IdProfissional (GeraId); editing updates the row
    // by IdProfissional; deleting deletes it.
    bool Save() override;
    // Limpa; for an id other than 0 its row, or ERecordNotFound
    // "Profissional id <id> não encontrado".
    void Load(int id) override;

    // No id, council, registration, state or name.
    virtual void Limpa();
    // The next IdProfissional (highest plus one).
    int32_t GeraId();

protected:
    void AssignNewKey() override;

private:
    int32_t FIdConselho = 0;
    std::string FSiglaConselho;
};

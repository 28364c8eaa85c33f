#pragma once
// A kind of receivable document of the current company (table
// TRecDocumentoTipo, key Empresa and IdTipo). A type that issues boletos
// carries its bank-collection settings, read in the same query and saved
// with it.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

#include "domain/finance/UCobrancaBancaria.h"

class TTipoDocumento : public TTableRecord<TTipoDocumento> {
    DOV_ACTIVE_RECORD(TTipoDocumento, TTableRecord<TTipoDocumento>)
public:
    ~TTipoDocumento() override;

    int32_t Empresa = 0;
    int32_t IdTipo = 0;
    std::string Descricao;
    std::string Abreviatura;
    bool Ativo = true;
    std::string Usuario;  // read back; an INSERT writes the acting user's name

    // Written by state; a new type draws the company's highest id plus one.
    // EmiteBoleto is written from the settings.
    static const TRecordSchema<TTipoDocumento>& Schema();

    // A copy of another type, its settings included.
    static std::unique_ptr<TTipoDocumento> CreateCopia(const TTipoDocumento& outro);

    // Active, the current company, empty collection settings.
    void Initialize() override;
    // Every field and the collection settings.
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing for 0 or for the id already held; otherwise the type of its
    // company with its collection settings (empty when it has none), or
    // ERecordNotFound "Tipo de Documento não encontrado !!!". The state is
    // left as it was.
    void Load(int idTipo) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Writes the type; a type that issues boletos then saves its settings
    // under its id. Deleting removes the type's row only.
    bool Save() override;

    TCobrancaBancaria& CobrancaBancaria() { return *FCobranca; }
    const TCobrancaBancaria& CobrancaBancaria() const { return *FCobranca; }
    // The settings name an account.
    bool EmiteBoleto() const;

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCobrancaBancaria> FCobranca;
};

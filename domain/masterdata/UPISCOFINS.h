#pragma once
// PIS/COFINS groups per company (TEstGrupoPisCofins): the CST and rate of
// PIS and of COFINS on purchases and on sales, the purchase credit kind and
// the sales revenue nature. A product names its group per company.

#include "domain/masterdata/UTributacao.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

struct TPisCofinsEntrada {
    TTributo Pis;
    TTributo Cofins;
    int32_t TipoCredito = 0;
};

struct TPisCofinsSaida {
    TTributo Pis;
    TTributo Cofins;
    int32_t NaturezaReceita = 0;
};

class TGrupoPisCofins : public TTableRecord<TGrupoPisCofins> {
    DOV_ACTIVE_RECORD(TGrupoPisCofins, TTableRecord<TGrupoPisCofins>)
public:
    int32_t Empresa = 0;
    int32_t IdGrupoPisCofins = 0;
    std::string Descricao;
    TPisCofinsEntrada Entrada;
    TPisCofinsSaida Saida;

    // Key Empresa and IdGrupoPisCofins; inserting draws the next id within
    // the company, editing updates, deleting deletes.
    static const TRecordSchema<TGrupoPisCofins>& Schema();

    // The current company, id 0, no description, every CST "99", credit
    // kind and revenue nature 0.
    void Initialize() override;
    // Nothing for the id held; else the group of that id in Empresa, or
    // ERecordNotFound "Grupo de PIS/COFINS <id> não foi encontrado !!!".
    void Load(int id) override;
    // Id, description, Entrada and Saida; not Empresa.
    void AssignTo(TActiveRecord& dest) const override;
    // The row by state; a new id taken meanwhile by another writer is drawn
    // again once.
    bool Save() override;

protected:
    void AssignNewKey() override;
};

// The groups of one company.
class TGrupoPisCofinsColecao : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TGrupoPisCofinsColecao, TActiveCollection)
public:
    // Every group of the company.
    static std::unique_ptr<TGrupoPisCofinsColecao> Create(int32_t empresa);

    void Initialize() override;

    int32_t GetEmpresa() const { return FEmpresa; }
    TGrupoPisCofins* GetItem(int index) const { return Item<TGrupoPisCofins>(index); }
    // The first group of that id; nullptr when there is none.
    TGrupoPisCofins* Localiza(int32_t idGrupoPisCofins) const;

private:
    int32_t FEmpresa = 0;
};

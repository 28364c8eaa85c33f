#pragma once
// Cost centres (table TCCUCENTROCUSTO, key EMPRESA and IDCENTROCUSTO): the
// places a company books its expenses and income to, arranged in a tree by
// the parent's id. After every write or delete the database procedure
// AJUSTACENTROCUSTO brings the tree's derived data up to date.

#include "foundation/DovTableRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace UCentroCusto {

// The names of the kinds of cost centre (field Tipo), by code.
inline constexpr std::array<std::string_view, 4> TiposCentroCusto{"Outros", "Veículos", "Imóveis", "Equipamentos"};

// The id of the acting user (0 when there is none).
int IdUsuarioAtual();

}  // namespace UCentroCusto

class TCentroCusto : public TTableRecord<TCentroCusto> {
    DOV_ACTIVE_RECORD(TCentroCusto, TTableRecord<TCentroCusto>)
public:
    int Empresa = 0;  // the current company's, from creation
    int IdCentroCusto = 0;
    int IdCentroCustoPai = 0;  // 0: a root of the tree
    std::string Descricao;
    std::string Abreviatura;
    uint8_t Tipo = 0;  // UCentroCusto::TiposCentroCusto
    bool Ativo = false;
    int64_t IdExterno = 0;

    // Every write carries the acting user's id. A copy takes IdCentroCusto,
    // IdCentroCustoPai, Descricao, Abreviatura, Ativo and Tipo.
    static const TRecordSchema<TCentroCusto>& Schema();

    void Initialize() override;
    // Inserting or editing: Grava, then AJUSTACENTROCUSTO; deleting: the
    // row is deleted, then AJUSTACENTROCUSTO; viewing: nothing.
    bool Save() override;
    // Nothing for 0 or the id already held; else the cost centre of the
    // record's company, or ERecordNotFound "Centro de custo não encontrado
    // !!!". The record state is left as it was.
    void Load(int id) override;

    // The row alone: editing updates it; inserting draws a new id (the
    // company's highest plus one), marks the cost centre active and
    // inserts it.
    virtual void Grava();

    // A cost centre loaded with that id; nullptr when it does not exist
    // (other failures pass). 0 gives an empty cost centre.
    static std::unique_ptr<TCentroCusto> Localiza(int idCentroCusto);

protected:
    void AssignNewKey() override;
};

#pragma once
// Product sub-groups (TEstSubGrupo). A sub-group belongs to a product group
// (owned here, read by the sub-group's own joined query), names the
// printers its products' orders go to and the add-ons of its products.
// Every save publishes TSubGrupoProdutoAtualizado, whatever its state.

#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UGrupoProduto.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSubGrupoProduto;

class TSubGrupoProdutoAtualizado : public TEvent {
    DOV_CLASS(TSubGrupoProdutoAtualizado, TEvent)
public:
    TSubGrupoProduto* SubGrupo = nullptr;  // the saved sub-group itself, not owned
    TRecordState Estado = rsInserting;
};

class TSubGrupoProduto : public TTableRecord<TSubGrupoProduto> {
    DOV_ACTIVE_RECORD(TSubGrupoProduto, TTableRecord<TSubGrupoProduto>)
public:
    int32_t IdSubGrupo = 0;
    Currency AjustePercentual;  // read only
    std::string Ajuste;         // read only
    std::string Descricao;
    bool Ativo = true;
    std::vector<int32_t> IdsImpressoras;

    ~TSubGrupoProduto() override;

    // The columns a save writes: IdSubGrupo, IdGrupo (the owned group's),
    // Descricao, Ativo, IdsImpressoras (joined with ","), IdsComplementos
    // (only while the add-on list exists) and the acting user's name.
    // Ajuste and AjustePercentual are never written. The row is read
    // through the sub-group's joined query (Load, LoadFromDataSet).
    static const TRecordSchema<TSubGrupoProduto>& Schema();

    void Initialize() override;
    // 0: Limpa and nothing more; else the sub-group's row joined with its
    // group, or ERecordNotFound "Sub-grupo <id> não encontrado !!!". The
    // state does not change.
    void Load(int id) override;
    // The aliased columns of the joined query; a printer list with a part
    // that is not a number raises EConvertError.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Inserting (a new IdSubGrupo, highest plus one, drawn again once when
    // another writer took it meanwhile) and editing write the
    // row, deleting deletes it, viewing writes nothing; then the change
    // event in every state. A delete the database refuses (products still
    // use the sub-group) raises DovException "Não é possível excluir este
    // Sub-grupo pois existem produtos vinculados a ele !!!".
    bool Save() override;
    // No rule of its own: clears the error list and answers true.
    bool Validate() override;
    // IdSubGrupo, the adjustment, Descricao, the printers, the add-on list
    // (when the source has one) and the group; not Ativo.
    void AssignTo(TActiveRecord& dest) const override;
    // IdSubGrupo in three digits, "-", Descricao.
    std::string ToString() const override;
    void AdicionaCampos(TQueryBuilder& builder) override;

    // IdSubGrupo 0, no group, Descricao and Ajuste empty.
    virtual void Limpa();

    // The owned group; nullptr after DefineIdGrupo was given an id that has
    // no group.
    TGrupoProduto* GetGrupo() const { return FGrupo.get(); }
    // The owned group's id; 0 without a group object.
    int32_t IdGrupo() const { return FGrupo ? FGrupo->IdGrupo : 0; }
    // 0 clears the owned group; a positive id other than the group's
    // replaces it by the group of that id (none when there is no such
    // group); the same id keeps it.
    void DefineIdGrupo(int32_t idGrupo);

    // Made when a loaded row names add-ons, or on first use.
    TComplementosProduto& Complementos();
    bool TemComplementos() const { return FComplementos != nullptr; }

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TGrupoProduto> FGrupo;
    std::unique_ptr<TComplementosProduto> FComplementos;
};

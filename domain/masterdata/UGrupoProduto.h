#pragma once
// Product groups (TEstGrupo). Sub-groups belong to a group and products to
// a sub-group; the group fixes two things other rules read through the
// product: its product type (ordinary product, service, food, medicine,
// fuel...) and its purpose (resale, own consumption, service, raw
// material...), which decides the tax classification of fiscal documents
// and whether a product needs an NCM. Every save publishes
// TGrupoProdutoAtualizado.

#include "foundation/DovActiveRecord.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A purpose: its code (stored in Tipo) and its name (stored in Finalidade
// without accents, in upper case); the index is stored in IdTipo.
struct TFinalidadeGrupo {
    std::string_view Codigo;
    std::string_view Nome;
};

constexpr int FinalidadeGrupoCount = 12;

inline constexpr std::array<TFinalidadeGrupo, FinalidadeGrupoCount> FinalidadesGrupo{{
    {"???", "Indefinida"},
    {"REV", "Revenda"},
    {"CON", "Uso Consumo"},
    {"SER", "Prestação de Serviço"},
    {"MAT", "Matéria Prima"},
    {"IMO", "Ativo Imobilizado"},
    {"COM", "Revenda de Combustível"},
    {"LOC", "Locação"},
    {"PRO", "Revenda Produção Própria"},
    {"TER", "Revenda de Terceiros"},
    {"STC", "Serviço de Terceiros"},
    {"SCO", "Serviço de Comunicação"},
}};

// Product types, by value of TGrupoProduto::TipoProduto.
constexpr int TipoProdutoCount = 10;

inline constexpr std::array<std::string_view, TipoProdutoCount> NomesTipoProduto{
    "Produto Genérico", "Serviço",     "Alimento", "Pizza",       "Combustível",
    "Medicamento",      "Vacina",      "Veículo",  "Assinatura",  "Defensivo Agrícola",
};

// The index of a purpose code, compared without regard to case; -1 when
// the code is none of the table's.
int StrToFinalidadeGrupo(std::string_view codigo);
// The name of a purpose; "" for an index outside the table.
std::string_view NomeFinalidadeGrupo(int finalidade);

class TGrupoProduto;

// Published after every save of a group, whatever its state.
class TGrupoProdutoAtualizado : public TEvent {
    DOV_CLASS(TGrupoProdutoAtualizado, TEvent)
public:
    TGrupoProduto* Grupo = nullptr;  // the saved group itself, not owned
    TRecordState Estado = rsInserting;
};

class TGrupoProduto : public TTableRecord<TGrupoProduto> {
    DOV_ACTIVE_RECORD(TGrupoProduto, TTableRecord<TGrupoProduto>)
public:
    int32_t IdGrupo = 0;
    std::string Descricao;
    uint8_t TipoProduto = 0;  // NomesTipoProduto
    uint8_t Finalidade = 1;   // FinalidadesGrupo; resale unless set
    bool GrupoBalanca = false;

    // The columns a save writes (inserting: a new IdGrupo; editing: an
    // UPDATE by IdGrupo; deleting: a DELETE by IdGrupo; viewing: nothing),
    // stamped with the acting user's name. The group is read through its
    // own aliased query (Load, LoadFromDataSet), which the sub-group's
    // joined query shares.
    static const TRecordSchema<TGrupoProduto>& Schema();

    void Initialize() override;
    // Nothing for the id held; else IdGrupo := id and its row, or
    // ERecordNotFound "Grupo <id> não encontrado !!!". A loaded group is
    // in editing.
    void Load(int id) override;
    // The aliased columns Grupo_ID, Grupo_Tipo_Produto, Grupo_Tipo,
    // Grupo_Descricao and Grupo_Balanca of the current row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "É obrigatório informar a finalidade do grupo" for purpose 0.
    bool Validate() override;
    // Validate (EValidationError when it fails: nothing written, no event),
    // the row by state, then TGrupoProdutoAtualizado. A delete the database
    // refuses (sub-groups still use the group) raises DovException "Não é
    // possível excluir este Grupo pois existem sub-grupos vinculados a ele
    // !!!".
    bool Save() override;
    // IdGrupo in three digits, "-", Descricao: "007-BEBIDAS".
    std::string ToString() const override;

    // IdGrupo 0, no description, type 0, purpose 1, not a scale group.
    virtual void Limpa();

    // The group of that id, or nullptr when there is none; other errors pass.
    static std::unique_ptr<TGrupoProduto> Localiza(int idGrupo);

protected:
    void AssignNewKey() override;
};

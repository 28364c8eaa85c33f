#pragma once
// Add-ons of food-service products (extra toppings, sauces...), table
// TFdsComplemento. A row is a single add-on with a price, or (grupo "S") a
// group of add-ons with a minimum and maximum quantity and a required flag,
// whose items are the rows whose idgrupo is the group's id. Products,
// classes and sub-groups name their add-ons by a text list of ids (each id
// followed by ", "). Every write publishes a change event.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What an order item sees of an add-on.
class IComplemento {
public:
    virtual std::string GetDescricao() = 0;
    virtual void SetDescricao(const std::string& descricao) = 0;
    virtual Currency GetValor() = 0;
    virtual void SetValor(Currency valor) = 0;

protected:
    ~IComplemento() = default;
};

// State codes of the change events.
enum : uint8_t { ComplementoInserido = 0, ComplementoAtualizado = 1, ComplementoExcluido = 3 };

// Published after a single add-on is written (0 inserted, 1 updated) or
// deleted (3).
class TComplementoAtualizado : public TEvent {
    DOV_CLASS(TComplementoAtualizado, TEvent)
public:
    TComplementoAtualizado() = default;
    TComplementoAtualizado(int32_t id, uint8_t estado) : IdComplemento(id), Estado(estado) {}
    int32_t IdComplemento = 0;
    uint8_t Estado = 0;
};

// The same for a group.
class TGrupoComplementoAtualizado : public TEvent {
    DOV_CLASS(TGrupoComplementoAtualizado, TEvent)
public:
    TGrupoComplementoAtualizado() = default;
    TGrupoComplementoAtualizado(int32_t id, uint8_t estado) : IdComplemento(id), Estado(estado) {}
    int32_t IdComplemento = 0;
    uint8_t Estado = 0;
};

// A single add-on.
class TComplementoProduto : public TTableRecord<TComplementoProduto>, public IComplemento {
    DOV_ACTIVE_RECORD(TComplementoProduto, TTableRecord<TComplementoProduto>)
public:
    int32_t IdComplemento = 0;
    std::string Descricao;
    Currency Valor;
    bool Ativo = true;

    // The group the add-on belongs to (0: none); set by its group's save.
    int32_t GetIdGrupo() const { return FIdGrupo; }
    void SetIdGrupo(int32_t idGrupo) { FIdGrupo = idGrupo; }

    // IdComplemento, IdGrupo (read-only), Descricao, Valor, Ativo.
    static void PublishProperties(TPropertyTable& p);
    // Written by id: an id updates its row, no id takes the highest id plus
    // one and inserts, stamped with the acting user's id. Loaded: a row
    // without valor (or a NULL one) gives 0, a NULL idgrupo keeps the group.
    static const TRecordSchema<TComplementoProduto>& Schema();

    // An add-on made from the current row of dataSet (keeping its Ativo).
    static std::unique_ptr<TComplementoProduto> CreateDoDataSet(TMemDataSet& dataSet);

    // Nothing for 0; else the row of the id, ERecordNotFound "Complemento
    // não encontrado! (Id: <id>)" when there is none. Editing afterwards.
    void Load(int id) override;
    // Validation (its answer not used), then DoSave.
    bool Save() override;
    // The row by id (see Schema), then the change event.
    void DoSave() override;
    // The row of the id, then the change event (3).
    void Delete() override;

    std::string GetDescricao() override { return Descricao; }
    void SetDescricao(const std::string& descricao) override { Descricao = descricao; }
    Currency GetValor() override { return Valor; }
    void SetValor(Currency valor) override { Valor = valor; }

protected:
    void AssignNewKey() override;
    // Publishes the record's change event.
    virtual void Publica(uint8_t estado);
    // Writes the row by id (see Schema), without the event.
    void gravaLinha();

private:
    int32_t FIdGrupo = 0;
};

// A group of add-ons: its row carries grupo "S"; its items are the add-ons
// whose idgrupo is its id.
class TGrupoComplemento : public TComplementoProduto {
    DOV_ACTIVE_RECORD(TGrupoComplemento, TComplementoProduto)
public:
    bool Obrigatorio = false;
    int32_t QtdeMaxima = 0;
    int32_t QtdeMinima = 0;

    std::vector<std::unique_ptr<TComplementoProduto>>& Itens() { return FItens; }
    // Items taken out by an editor: the next save deletes them.
    std::vector<std::unique_ptr<TComplementoProduto>>& Removidos() { return FRemovidos; }

    // The group's columns: descricao, grupo "S", the quantities, obrigatorio
    // and ativo are written (no idgrupo, no valor); every add-on column and
    // the group's own are loaded.
    static const TRecordSchema<TComplementoProduto>& Schema();
    const TTableSchema& TableSchema() const override { return Schema(); }

    // A group made from the current row of dataSet, with its items.
    static std::unique_ptr<TGrupoComplemento> CreateDoDataSet(TMemDataSet& dataSet);

    // The group's row and, after it, its items appended in the order the
    // server returns them; ERecordNotFound "Grupo de Complemento não
    // encontrado! (Id: <id>)" when there is no row. The state is left as it
    // was and the items held are kept.
    void Load(int id) override;
    // The group's row by id, the removed items deleted, every item saved
    // under the group's id, then the group's change event.
    void DoSave() override;
    // The group's items, then the group, then the group's change event (3).
    void Delete() override;

    // From the current row to the last, one add-on per row appended to the
    // items.
    void CarregaItens(TMemDataSet& dataSet);

protected:
    void Publica(uint8_t estado) override;

private:
    std::vector<std::unique_ptr<TComplementoProduto>> FItens;
    std::vector<std::unique_ptr<TComplementoProduto>> FRemovidos;
};

// The add-ons of a product, a class or a sub-group: single add-ons and
// groups.
class TComplementosProduto : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TComplementosProduto, TActiveCollection)
public:
    // A list loaded from an id-list text.
    static std::unique_ptr<TComplementosProduto> Create(std::string_view idsComplementos);

    void Initialize() override;

    // Appends the add-ons (groups with their items) of the ids in the text;
    // the list is not cleared first. Blanks and commas around the ids are
    // ignored; a part that is not a number raises EConvertError before any
    // query runs.
    void Carrega(std::string_view idsComplementos);
    TComplementoProduto* Item(int index) const { return TActiveCollection::Item<TComplementoProduto>(index); }
    // The ids in list order, each followed by ", ".
    std::string IdsTexto() const;
    // Saves the add-ons that have no id yet.
    void GravaNovos();
    // Replaces the fields of dataSet by idcomplemento, idgrupo, descricao
    // (32), ativo (1) and valor (money) and writes one row per add-on.
    void SaveToDataSet(TMemDataSet& dataSet) override;
};

// The ids of an id-list text, in order (commas and blanks between and
// around them); a part that is not a number raises EConvertError.
std::vector<int32_t> IdsDoTexto(std::string_view idsComplementos);

#pragma once
// Operational loads: a load (TEstCarga) is a named set of operational
// expenses (TEstDespesa) linked through TEstCargaDespesas, per company.
// Its percentage, the sum of its expenses' percentages, is part of the
// price of the products that name it.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TDespesaOperacional : public TTableRecord<TDespesaOperacional> {
    DOV_ACTIVE_RECORD(TDespesaOperacional, TTableRecord<TDespesaOperacional>)
public:
    int32_t IdDespesa = 0;
    std::string Descricao;
    double Percentual = 0;
    int32_t Sequencia = 0;      // position in its load's list, from 1
    int32_t Identificador = 0;  // the link row in TEstCargaDespesas; 0 for a new link
    bool Alterado = false;      // the link is written again
    bool Excluido = false;      // the link is deleted on the load's next save

    // Key Empresa (the current company) and IdDespesa; stamped with the
    // acting user's id. Inserting draws the next id of the company.
    static const TRecordSchema<TDespesaOperacional>& Schema();

    // An expense of the current row: Identificador and the expense's
    // columns.
    static std::unique_ptr<TDespesaOperacional> CreateDoDataSet(TMemDataSet& dataSet);

    // The expense of the current company when there is one.
    void Load(int idDespesa) override;
    // Deleting an expense a load uses raises DovException "Não foi possível
    // excluir !!!\r\nMotivo: Despesa utilizada na composição de carga
    // operacional\r\nCarga.: <id in three digits> - <description>" and
    // deletes nothing; otherwise the row by state.
    bool Save() override;
    // IdDespesa 0, no description, Percentual 0.
    virtual void Limpa();

protected:
    void AssignNewKey() override;
};

class TDespesasOperacional : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TDespesasOperacional, TActiveCollection)
public:
    void Initialize() override;
    // Appends; the expense's Sequencia becomes the new count.
    TDespesaOperacional& Adiciona(std::unique_ptr<TDespesaOperacional> despesa);
    TDespesaOperacional* GetItem(int index) const { return Item<TDespesaOperacional>(index); }
};

// A link row of TEstCargaDespesas.
struct TLinhaCargaDespesa {
    int32_t Empresa = 0;
    int32_t Identificador = 0;
    int32_t IdCarga = 0;
    int32_t IdDespesa = 0;
    int32_t IdUsuario = 0;

    static const TRecordSchema<TLinhaCargaDespesa>& Schema();
};

class TCargaOperacional : public TTableRecord<TCargaOperacional> {
    DOV_ACTIVE_RECORD(TCargaOperacional, TTableRecord<TCargaOperacional>)
public:
    int32_t IdCarga = 0;
    std::string Descricao;
    double Percentual = 0;

    ~TCargaOperacional() override;

    // Key Empresa (the current company) and IdCarga; Percentual is written
    // as PercentualTotal; stamped with the acting user's id.
    static const TRecordSchema<TCargaOperacional>& Schema();

    void Initialize() override;
    // Limpa; for an id other than 0 the state becomes editing and the
    // load's row of the current company, with its expenses, is read when
    // there is one (no error without one).
    void Load(int idCarga) override;
    // The columns, then the load's expenses appended (each with its link's
    // Identificador and its position).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Inserting (a new IdCarga of the company; a new id, of the load or of a
    // link, taken meanwhile by another writer is drawn again once) and
    // editing write the row
    // and then the expense links; deleting first refuses a load a product
    // names (DovException "Não foi possível excluir !!!\r\nMotivo..: Existe
    // produto vinculado à esta Carga Operacional\r\nProduto.: <id in six
    // digits> - <description>"), then deletes the links and the row.
    bool Save() override;
    // The sum of the percentages of the expenses not marked Excluido.
    double PercentualTotal() const;
    // Refuses the delete of a load a product names (see Save).
    void VerificaUso();
    // Clears the expenses, IdCarga 0, no description, Percentual 0.
    virtual void Limpa();

    TDespesasOperacional& Despesas() { return *FDespesas; }

    // The load of that id, loaded; nullptr on ERecordNotFound.
    static std::unique_ptr<TCargaOperacional> Localiza(int idCarga);

protected:
    void AssignNewKey() override;
    void PrepareWrite() override;

private:
    void carregaDespesas();
    void gravaDespesas();

    std::unique_ptr<TDespesasOperacional> FDespesas;
};

#pragma once
// Predefined splits (table TCCUPredefinido): how an amount is spread over
// cost centres and chart-of-accounts entries by default, kept for one owner
// record (an expense type, a financial operation, a document origin). The
// owner's rows are told apart by a key column of their own kind
// ("IdTipoDespesa", "IdCtaOperacao", "IdOrigemDocumento") holding the
// owner's id.

#include "domain/finance/UCentroCusto.h"
#include "foundation/DovTableRecord.h"

#include <memory>
#include <string>
#include <vector>

class TCustosPreDefinidos;

// One share of a split: a percentage of the amount for a cost centre and a
// chart-of-accounts entry.
class TCustoPreDefinido : public TTableRecord<TCustoPreDefinido> {
    DOV_ACTIVE_RECORD(TCustoPreDefinido, TTableRecord<TCustoPreDefinido>)
public:
    int IdPreDefinido = 0;
    int IdPlanoConta = 0;
    double Percentual = 0;  // share of the amount, in percent

    // The split the share belongs to (it gives the owner's key column and
    // id); none for a share on its own.
    TCustosPreDefinidos* Lista = nullptr;

    // Company and user are the current ones; the cost centre is written by
    // its id. Editing updates the share, inserting draws a new id (the
    // company's highest plus one) and inserts it; both write the owner's
    // key column with the owner's id.
    static const TRecordSchema<TCustoPreDefinido>& Schema();

    // A copy of another share (its cost centre copied too).
    static std::unique_ptr<TCustoPreDefinido> CreateCopia(const TCustoPreDefinido& outro);

    void Initialize() override;
    // IdPreDefinido, IdPlanoConta, Percentual and a copy of the cost centre.
    void AssignTo(TActiveRecord& dest) const override;
    bool Save() override;
    // The share's columns, and the cost centre from the joined cost-centre
    // columns of the same row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    TCentroCusto& CentroCusto() { return *FCentroCusto; }
    const TCentroCusto& CentroCusto() const { return *FCentroCusto; }
    int GetIdCentroCusto() const { return FCentroCusto->IdCentroCusto; }

    void AdicionaCampos(TQueryBuilder& builder) override;

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCentroCusto> FCentroCusto;
};

// The split of one owner record: its shares in the order they were read or
// added.
class TCustosPreDefinidos : public TActiveRecord {
    DOV_ACTIVE_RECORD(TCustosPreDefinidos, TActiveRecord)
public:
    // An empty split of dono (which may be none) whose rows hold the owner's
    // id in colunaChave; a column name that is not an identifier raises
    // DovInvalidArgument.
    static std::unique_ptr<TCustosPreDefinidos> Create(TActiveRecord* dono, const std::string& colunaChave);

    static std::string GetTableName() { return "TCCUPredefinido"; }

    // Owner id, key column, owner (unless this split has an owner of its
    // own already) and a copy of every share, each linked to this split.
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing when idDono is the owner id already held; else the shares of
    // that owner in the current company, with their cost centres.
    void Load(int idDono) override;
    // The shares cleared; one share per row from the current one to the
    // end, linked to this split.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Every row of the owner in the current company is deleted, then every
    // share saved under the owner's id: the second value of the owner's
    // key when it has two or more columns, else its only value (without an
    // owner, the owner id held).
    bool Save() override;
    // Deletes every row of the owner (the id Save writes under) in the
    // current company; the shares stay in memory.
    void Exclui();

    // Clears the shares and forgets the owner id held, so that the next
    // Load reads again.
    virtual void Limpa();

    int Count() const { return int(FItens.size()); }
    TCustoPreDefinido& GetItem(int index) const { return *FItens.at(size_t(index)); }
    // Links the share to this split and appends it; its index.
    int Adiciona(std::unique_ptr<TCustoPreDefinido> item);

    TActiveRecord* GetDono() const { return FDono; }
    const std::string& GetColunaChave() const { return FColunaChave; }
    int GetIdDono() const { return FIdDono; }
    // The owner id the shares are written under (see Save).
    int IdDonoParaGravar() const;

private:
    TActiveRecord* FDono = nullptr;
    std::string FColunaChave;
    int FIdDono = 0;
    std::vector<std::unique_ptr<TCustoPreDefinido>> FItens;
};

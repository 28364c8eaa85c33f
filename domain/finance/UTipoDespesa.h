#pragma once
// Expense types of payables (table TPagDespesaTipo, key Empresa and
// IdDespesaTipo), each with its predefined split over cost centres. The
// types are shared by the companies of a database: their ids are drawn over
// the whole table and the company column is left to the database.

#include "domain/finance/UCentroCustoPredefinido.h"
#include "foundation/DovTableRecord.h"

#include <memory>
#include <string>

class TTipoDeDespesa : public TTableRecord<TTipoDeDespesa> {
    DOV_ACTIVE_RECORD(TTipoDeDespesa, TTableRecord<TTipoDeDespesa>)
public:
    int IdDespesaTipo = 0;
    int IdDespesaGrupo = 0;
    std::string Descricao;
    bool Ativo = true;
    bool ImprimeRecibo = false;
    bool PermiteAlterarTipoCusto = false;
    bool CustoPredefinido = false;
    int IdFornecedor = 0;

    // The key names the current company, which is never written nor read.
    static const TRecordSchema<TTipoDeDespesa>& Schema();

    // Active, with an empty split keyed by "IdTipoDespesa".
    void Initialize() override;
    // Every field and a copy of the split.
    void AssignTo(TActiveRecord& dest) const override;
    // Editing updates the type by IdDespesaTipo; inserting draws a new id
    // (the highest of the table plus one) and inserts it; viewing and
    // deleting write nothing. In every state the split is then saved.
    bool Save() override;
    // Limpa; nothing more for 0; else the type's row, or ERecordNotFound
    // "Tipo de Despesa não encontrado !!!", and its split. The record state
    // is left as it was.
    void Load(int id) override;

    // Clears the split.
    virtual void Limpa();

    TCustosPreDefinidos& CustosPreDefinidos() { return *FCustosPreDefinidos; }
    const TCustosPreDefinidos& CustosPreDefinidos() const { return *FCustosPreDefinidos; }

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCustosPreDefinidos> FCustosPreDefinidos;
};

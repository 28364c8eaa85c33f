#pragma once
// Where a receivable document comes from (table TRecDocumentoOrigem, key
// IdOrigem; no company column), with the flags the receivable screens read.
// The flags belong to the receivables cost-centre module: without it only
// the description is read and written. An origin owns its predefined split
// over cost centres (rows of TCCUPredefinido under "IdOrigemDocumento").

#include "domain/finance/UCentroCustoPredefinido.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class TOrigemDocumento : public TTableRecord<TOrigemDocumento> {
    DOV_ACTIVE_RECORD(TOrigemDocumento, TTableRecord<TOrigemDocumento>)
public:
    int32_t IdOrigem = 0;
    std::string Descricao;
    bool PermiteAlterarConta = false;
    bool PermiteAlterarCusto = false;
    bool PContaPredefinido = false;

    // The key and the description; the module's flags are added where the
    // module is active.
    static const TRecordSchema<TOrigemDocumento>& Schema();

    ~TOrigemDocumento() override;

    // The id, the description, the three flags and a copy of the split.
    void AssignTo(TActiveRecord& dest) const override;

    // The record is being edited; Limpa; for an id other than 0 the id is
    // taken and the row read (Carrega).
    void Load(int idOrigem) override;
    // Any state but inserting: UPDATE by the id. Inserting: a new id, the
    // highest of the whole table plus one, and INSERT. Then the split, when
    // it was made, replaces the origin's rows.
    bool Save() override;

    // IdOrigem 0.
    virtual void Limpa();
    // The row of IdOrigem, or ERecordNotFound "Origem do documento não
    // encontrada. (IdOrigem: <id>)".
    virtual void Carrega();

    void AdicionaCampos(TQueryBuilder& builder) override;

    // The split: made on first use, and read again whenever the origin's
    // id is no longer the one it was read for (an origin loaded since), so
    // that one origin's shares are never written under another's id.
    TCustosPreDefinidos& CustosPreDefinidos();

private:
    // The split as it stands, made (unread) when there is none.
    TCustosPreDefinidos& Custos() const;
    // Saves the split when it was made.
    void GravaCustos();

    mutable std::unique_ptr<TCustosPreDefinidos> FCustosPreDefinidos;
};

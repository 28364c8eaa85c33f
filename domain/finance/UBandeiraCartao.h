#pragma once
// A card brand (table TFinBandeira), typed by the brand code of the fiscal
// documents. Brands 1 to 28 come with the database, one per code (id = code
// + 1); shops add brands of their own from id 29 on.

#include "foundation/DovExceptions.h"
#include "foundation/DovTableRecord.h"
#include "platform/NFeBandeiraCartao.h"

#include <cstdint>
#include <string>
#include <string_view>

// A brand's validation failed; the text lists every message.
class EBandeiraCartaoInvalida : public DovException {
public:
    using DovException::DovException;
};

class TBandeiraCartao : public TTableRecord<TBandeiraCartao> {
    DOV_ACTIVE_RECORD(TBandeiraCartao, TTableRecord<TBandeiraCartao>)
public:
    int32_t IdBandeira = 0;
    TpcnBandeiraCartao Tipo = bcOutros;

    // IdBandeira (the key), Nome (read from NomeBandeira when the row has no
    // Nome) and Tipo.
    static const TRecordSchema<TBandeiraCartao>& Schema();
    static void PublishProperties(TPropertyTable& p);

    const std::string& GetNome() const { return FNome; }
    // Trimmed.
    void SetNome(const std::string& nome);

    // Id, name and code.
    void AssignTo(TActiveRecord& dest) const override;
    // Validate (EBandeiraCartaoInvalida with the messages when it fails);
    // inserting: the highest IdBandeira plus one, INSERT, then editing;
    // every other state: UPDATE by IdBandeira. Answers true.
    bool Save() override;
    // The brand of that id, or ERecordNotFound "Bandeira não encontrada.
    // (IdBandeira: <id>)"; then editing.
    void Load(int id) override;
    void LoadFromDataSet(TMemDataSet& linha) override;
    // Inserting: no blank in the name, no stored brand whose name contains
    // it; deleting: not a pre-registered brand, no acquirer accepting it.
    bool Validate() override;
    // The name.
    std::string ToString() const override;

    // An id 1 to 28 with a brand code 0 to 27.
    bool PreCadastrada() const;

private:
    // Whether sql, its parameter :Valor bound to valor, returns a row.
    bool existeLinha(std::string_view sql, const Variant& valor);

    std::string FNome;
};

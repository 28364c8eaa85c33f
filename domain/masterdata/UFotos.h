#pragma once
// The pictures of one owner (a product: key column "IdProduto") in the
// shared table TFotos, per company, as byte strings. The first picture is
// the main one (ImgPrincipal "S"); a save rewrites the owner's pictures as
// a whole.

#include "foundation/DovActiveRecord.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFotos : public TActiveRecord {
    DOV_ACTIVE_RECORD(TFotos, TActiveRecord)
public:
    // Over the owner's key column and the owner's id variable, which is
    // read at each load and save. The column must be a plain name
    // (letters, digits, "_"): anything else raises DovInvalidArgument.
    static std::unique_ptr<TFotos> Create(const std::string& colunaChave, const int32_t& id);

    const std::string& ColunaChave() const { return FColunaChave; }
    int32_t Id() const { return FId != nullptr ? *FId : 0; }

    // Clears the list; the owner's pictures of the current company, the
    // main one first, then in the order they were saved.
    void Carrega();
    // Deletes every picture of the owner in the current company, then
    // inserts each picture at its position (IdFoto 0, 1, ...), "S" for the
    // first and "N" for the others, the bytes bound as a binary blob.
    bool Save() override;
    // Appends a copy of each picture to dest's list.
    void AssignTo(TActiveRecord& dest) const override;

    void Adiciona(std::string bytes) { FFotos.push_back(std::move(bytes)); }
    const std::string& GetFoto(int index) const { return FFotos.at(size_t(index)); }
    int Count() const { return int(FFotos.size()); }
    std::vector<std::string>& Fotos() { return FFotos; }

private:
    std::string FColunaChave;
    const int32_t* FId = nullptr;
    std::vector<std::string> FFotos;
};

// A picture row as TFotos keeps it, for the owner key "IdProduto"; other
// key columns are written in its place.
struct TLinhaFoto {
    int32_t Empresa = 0;
    int32_t IdFoto = 0;
    std::string ImgPrincipal;
    std::string Foto;

    static const TRecordSchema<TLinhaFoto>& Schema();
};

#pragma once
// Veredor's own group and sub-group records (TEstGrupo, TEstSubGrupo),
// filled by the readers of the source drivers in CarregaOrigem and only
// ever inserted; the group kind codes; the look-ups by description readers
// use to link a row to its group or sub-group; the clean-ups of both
// tables, which take the products with them.

#include "foundation/DovActiveRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class TMemDataSet;
class TSQLConnection;

namespace UGrupoProdutoVorn {

// A group's kind code by index; a group's IdTipo is the index of its Tipo.
inline constexpr std::array<std::string_view, 11> TiposGrupo{"???", "REV", "CON", "SER", "MAT", "IMO",
                                                             "COM", "LOC", "PRO", "TER", "STC"};
// The index of the code, regardless of case; -1 when it is none.
int IndiceTipoGrupo(std::string_view tipo);
// The product type (tipo_produto) the group of a kind gives its products:
// service (1) for the service kinds SER and STC, else the ordinary product
// (0). Commissions and the sellers' service rates follow it.
int TipoProdutoDoTipo(int idTipo);

class TGrupo : public TActiveRecord {
    DOV_ACTIVE_RECORD(TGrupo, TActiveRecord)
public:
    int IdGrupo = 0;
    int IdTipo = 1;
    std::string Tipo = "REV";
    std::string Descricao;
    std::string Usuario = "IMPLANTACAO";

    void Initialize() override;
    // Inserts the group (the next free id when it has none), with the
    // product type of its kind.
    bool Save() override;
    // The readers' hook; nothing here.
    virtual void CarregaOrigem(TMemDataSet& dataSet) {}
};

class TSubGrupo : public TActiveRecord {
    DOV_ACTIVE_RECORD(TSubGrupo, TActiveRecord)
public:
    int IdSubGrupo = 0;
    int IdGrupo = 0;
    std::string Descricao;
    std::string Usuario = "IMPLANTACAO";
    bool Ativo = true;

    void Initialize() override;
    // Inserts the sub-group (the next free id when it has none).
    bool Save() override;
    virtual void CarregaOrigem(TMemDataSet& dataSet) {}

    // The group whose description is exactly the text; 0 when none.
    static int IdGrupoPorDescricao(const std::string& descricao);
};

// The sub-group whose description is exactly the text; 0 when none.
int IdSubGrupoPorDescricao(const std::string& descricao);

// The products' clean-up, then the sub-groups and the groups.
std::vector<std::string> ComandosLimpaGrupos();
void LimpaGrupos(TSQLConnection& conexao);
// The products' clean-up, then the sub-groups.
std::vector<std::string> ComandosLimpaSubGrupos();
void LimpaSubGrupos(TSQLConnection& conexao);

}  // namespace UGrupoProdutoVorn

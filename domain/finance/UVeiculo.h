#pragma once
// The vehicle data of a vehicle asset (table TCCUVeiculo, key IdPatrimonio:
// a vehicle takes its asset's id), with its model and maker, its optional
// extras, and its purchase, sale and insurance, one row each under the same
// id. Kept with the asset, which the cost-centre apportionment reads.

#include "domain/finance/UVeiculoCompra.h"
#include "domain/finance/UVeiculoVenda.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UVeiculo {

// The plate trimmed; when not empty its first three characters, "-" and its
// next four ("ABC1D23" gives "ABC-1D23").
std::string FormataPlaca(std::string_view placa);
// "2020/2019" with both years; "Modelo 2020" or "Fabricacao 2019" with one;
// empty with neither.
std::string FormataAnos(int anoModelo, int anoFabricacao);
}  // namespace UVeiculo

class TVeiculoSeguro : public TDadoDoVeiculo<TVeiculoSeguro> {
    DOV_ACTIVE_RECORD(TVeiculoSeguro, TDadoDoVeiculo<TVeiculoSeguro>)
public:
    int IdSeguradora = 0;
    int IdPatrimonio = 0;
    double Valor_Seguro = 0;     // read as money
    double Valor_Cobertura = 0;  // read as money
    TDateTime Vcto;
    bool Avisa_Vcto = false;
    int Dias_Ant = 0;
    std::string Observacao;

    // Table TCCUVEICULO_SEGURO, matched by IdPatrimonio.
    static const TRecordSchema<TVeiculoSeguro>& Schema();
};

class TVeiculoMontadora : public TTableRecord<TVeiculoMontadora> {
    DOV_ACTIVE_RECORD(TVeiculoMontadora, TTableRecord<TVeiculoMontadora>)
public:
    int IdMontadora = 0;
    std::string Descricao;

    // Table TGerVeiculoMontadora; IdUsuario is written on insert only.
    static const TRecordSchema<TVeiculoMontadora>& Schema();
    // Nothing for the id held; else the row, or ERecordNotFound "Montadora
    // <id> não foi encontrada !!!".
    void Load(int id) override;
    // A new maker takes the highest id of the table plus one and is
    // inserted; any other state updates it by id.
    bool Save() override;

protected:
    void AssignNewKey() override;
};

class TVeiculoModelo : public TTableRecord<TVeiculoModelo> {
    DOV_ACTIVE_RECORD(TVeiculoModelo, TTableRecord<TVeiculoModelo>)
public:
    int IdModelo = 0;
    int IdMontadora = 0;
    int IdCombustivel = 0;
    std::string Descricao;
    std::string Cilidradas;
    std::string Cilindros;
    std::string Potencia;
    std::string Fotos;

    ~TVeiculoModelo() override;
    // Table TGerVeiculoModelo; IdUsuario is written by every save.
    static const TRecordSchema<TVeiculoModelo>& Schema();
    // Nothing for the id held; else the row, or ERecordNotFound "Modelo
    // <id> não foi encontrada !!!".
    void Load(int id) override;
    // As the maker's.
    bool Save() override;
    // The model's maker, created on first use and loaded whenever its id
    // differs from IdMontadora.
    TVeiculoMontadora& GetMontadora();

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TVeiculoMontadora> FMontadora;
};

namespace UVeiculo {

// In the unit's namespace: the plate and odometer reading of an NFC-e
// (UDFeVeiculoNovo) already holds the plain name.
class TVeiculo : public TTableRecord<TVeiculo> {
    DOV_ACTIVE_RECORD(TVeiculo, TTableRecord<TVeiculo>)
public:
    int IdPatrimonio = 0;
    double Licenc_Valor = 0;
    double Ipva_Valor = 0;
    int Ipva_Dias_Ant = 0;
    int IdUsuario = 0;
    int Ultimo_Km = 0;
    int Licenc_Dias_Ant = 0;
    int IdModelo = 0;
    int AnoModelo = 0;
    int Cambio = 1;
    int Portas = 0;
    bool Licenc_Avisa_Vcto = false;
    bool Ipva_Avisa_Vcto = false;
    bool Blindado = false;
    std::string Observacao;
    std::string Placa;
    std::string Chassi;
    std::string Cor;
    std::string Renavam;
    std::string Motor;
    TDateTime Licenc_Vcto;
    TDateTime Ipva_Vcto;
    int AnoFabricacao = 0;

    ~TVeiculo() override;
    // Table TCCUVeiculo, key IdPatrimonio; IdUsuario is the acting user's.
    static const TRecordSchema<TVeiculo>& Schema();
    void Initialize() override;
    // Nothing for the id held; else the vehicle's row, when there is one.
    void Load(int id) override;
    // The row (a new vehicle inserts, any other state writes UPDATE OR
    // INSERT by IdPatrimonio); then purchase, sale and insurance, each with
    // the vehicle's id and state; then, when the list holds any, the
    // optional extras, rewritten whole.
    bool Save() override;

    TVeiculoModelo& GetModelo();
    TVeiculoCompra& GetCompra();
    TVeiculoVenda& GetVenda();
    TVeiculoSeguro& GetSeguro();
    // The ids of the vehicle's optional extras (TCCUVeiculo_OPCIONAIS).
    std::vector<int>& GetOpcionais();

private:
    std::unique_ptr<TVeiculoModelo> FModelo;
    std::unique_ptr<TVeiculoCompra> FCompra;
    std::unique_ptr<TVeiculoVenda> FVenda;
    std::unique_ptr<TVeiculoSeguro> FSeguro;
    std::unique_ptr<std::vector<int>> FOpcionais;
};

}  // namespace UVeiculo

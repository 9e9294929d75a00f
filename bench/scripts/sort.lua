local function main()
  local a, x = {}, 42
  for i = 1, 100000 do
    x = (x * 16807) % 2147483647
    a[#a + 1] = x
  end
  table.sort(a)
  print(a[1] .. " " .. a[#a])
end
main()
